#pragma once
// A rectangle of a window (or of an off-screen bitmap) that draws itself and
// takes input. Views form a tree; a view's frame is in its parent's
// coordinates, its bounds in its own, with (0, 0) at the frame's left-top.
//
// Drawing: a view attached to a window draws into the window's back buffer
// in the window's thread (or any thread holding the window's lock; before
// the window's thread runs, the thread that builds it); test builds assert
// this. What it drew reaches the screen when the window flushes: after
// every batch of messages, on Flush()/Sync() and at EnableUpdates(). A view
// attached to a bitmap draws into the bitmap's pixels at once, in the
// caller's thread, under the bitmap's lock (asserted too). Drawing is clipped to the view's
// bounds and those of its ancestors; a view without B_DRAW_ON_CHILDREN does
// not draw where its children are (so a child with B_TRANSPARENT_COLOR shows
// what was drawn there before), one with it draws under them.
//
// Update pass: for the area that needs it (Invalidate, a new window, a
// resize) every view is drawn top-down: its view colour (not for
// B_TRANSPARENT_COLOR), its view bitmap, its Draw() (with B_WILL_DRAW), its
// children, then DrawAfterChildren() (with B_DRAW_ON_CHILDREN).
//
// Input: MouseDown/MouseUp/MouseMoved get the point in the view's
// coordinates. Moves report transits relative to the view the pointer is
// over (the deepest one): B_ENTERED_VIEW, B_INSIDE_VIEW, B_EXITED_VIEW; a
// view that asked for B_POINTER_EVENTS gets every move, also with
// B_OUTSIDE_VIEW, and the release, wherever the pointer is, even outside
// the window. Keys go to the focus view, else to the window.
//
// Ownership: a view owns its children (AddChild takes them, RemoveChild
// gives them back); deleting a view deletes its children.
//
// The class's sources: View.cpp (the tree, attaching, input),
// ViewGeometry.cpp (frames, coordinates, invalidation, the update pass) and
// ViewDrawing.cpp (background, drawing state, drawing calls, pictures).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Font.h"
#include "GraphicsDefs.h"
#include "Handler.h"
#include "Input.h"
#include "InterfaceDefs.h"
#include "Message.h"
#include "PointerInterest.h"
#include "Rect.h"
#include "Region.h"

class BBitmap;
class BPicture;
class BWindow;
class Canvas;
class Painter;
class PointerRouter;
class ViewBackground;

// Resizing modes: which edge of the parent each edge of the view follows.
// Bits 0-3 the left edge, 4-7 the right, 8-11 the top, 12-15 the bottom;
// 1: the parent's left (top) edge, 2: its right (bottom) edge, 3: its
// centre; 0 counts as 1.
enum : uint32 {
    B_FOLLOW_NONE = 0,
    B_FOLLOW_LEFT = 0x0011,
    B_FOLLOW_RIGHT = 0x0022,
    B_FOLLOW_LEFT_RIGHT = 0x0021,
    B_FOLLOW_H_CENTER = 0x0033,
    B_FOLLOW_TOP = 0x1100,
    B_FOLLOW_BOTTOM = 0x2200,
    B_FOLLOW_TOP_BOTTOM = 0x2100,
    B_FOLLOW_V_CENTER = 0x3300,
    B_FOLLOW_ALL_SIDES = 0x2121,
    B_FOLLOW_ALL = 0x2121,
};

// View flags.
enum : uint32 {
    B_FULL_UPDATE_ON_RESIZE = 0x80000000,
    B_WILL_DRAW = 0x20000000,
    B_PULSE_NEEDED = 0x10000000,
    B_NAVIGABLE_JUMP = 0x08000000,
    B_FRAME_EVENTS = 0x04000000,
    B_NAVIGABLE = 0x02000000,
    B_SUBPIXEL_PRECISE = 0x01000000,
    B_DRAW_ON_CHILDREN = 0x00800000,
    B_INPUT_METHOD_AWARE = 0x00400000,
};

// Transit codes of MouseMoved.
enum : uint32 {
    B_ENTERED_VIEW = 0,
    B_INSIDE_VIEW = 1,
    B_EXITED_VIEW = 2,
    B_OUTSIDE_VIEW = 3,
};

// Event masks and their options.
enum : uint32 {
    B_POINTER_EVENTS = 0x00000001,
    B_KEYBOARD_EVENTS = 0x00000002,
};
enum : uint32 {
    B_LOCK_WINDOW_FOCUS = 0x00000001,
    B_SUSPEND_VIEW_FOCUS = 0x00000002,
    B_NO_POINTER_HISTORY = 0x00000004,
};

// Options of SetViewBitmap.
enum : uint32 {
    B_TILE_BITMAP_X = 0x00000001,
    B_TILE_BITMAP_Y = 0x00000002,
    B_TILE_BITMAP = 0x00000003,
};

class BView : public BHandler {
public:
    BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
    ~BView() override;

    // Hooks.
    virtual void AttachedToWindow();
    virtual void AllAttached();
    virtual void DetachedFromWindow();
    virtual void AllDetached();
    virtual void Draw(BRect updateRect);
    virtual void DrawAfterChildren(BRect updateRect);
    virtual void MouseDown(BPoint where);
    virtual void MouseUp(BPoint where);
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
    // The default passes the key on to the window's MessageReceived.
    virtual void KeyDown(const char* bytes, int32 numBytes);
    virtual void KeyUp(const char* bytes, int32 numBytes);
    virtual void FrameMoved(BPoint newPosition);
    virtual void FrameResized(float newWidth, float newHeight);
    virtual void WindowActivated(bool active);
    virtual void MakeFocus(bool focus = true);
    void MessageReceived(BMessage* message) override;

    // The tree.
    void AddChild(BView* child, BView* before = nullptr);
    bool RemoveChild(BView* child);   // the caller owns the child again
    bool RemoveSelf();
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    BView* NextSibling() const;
    BView* PreviousSibling() const;
    // Null for a window's (or a bitmap's) top views.
    BView* Parent() const;
    // The window the view is attached to; null on a bitmap or unattached.
    BWindow* Window() const;
    // Searches the whole subtree, this view included.
    BView* FindView(const char* name) const;
    bool IsAttached() const { return fCanvas != nullptr; }

    // Geometry.
    BRect Frame() const { return fFrame; }
    BRect Bounds() const;
    void MoveTo(BPoint where);
    void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
    void MoveBy(float dx, float dy);
    void ResizeTo(float width, float height);
    void ResizeBy(float dx, float dy);
    uint32 ResizingMode() const { return fResizingMode; }
    void SetResizingMode(uint32 mode) { fResizingMode = mode; }
    uint32 Flags() const { return fFlags; }
    void SetFlags(uint32 flags);
    void Hide();
    void Show();
    bool IsHidden() const;

    void ConvertToScreen(BPoint* point) const;
    BPoint ConvertToScreen(BPoint point) const;
    void ConvertToScreen(BRect* rect) const;
    BRect ConvertToScreen(BRect rect) const;
    void ConvertFromScreen(BPoint* point) const;
    BPoint ConvertFromScreen(BPoint point) const;
    void ConvertFromScreen(BRect* rect) const;
    BRect ConvertFromScreen(BRect rect) const;
    void ConvertToParent(BPoint* point) const;
    BPoint ConvertToParent(BPoint point) const;
    void ConvertToParent(BRect* rect) const;
    BRect ConvertToParent(BRect rect) const;
    void ConvertFromParent(BPoint* point) const;
    BPoint ConvertFromParent(BPoint point) const;
    void ConvertFromParent(BRect* rect) const;
    BRect ConvertFromParent(BRect rect) const;

    // Updating.
    void Invalidate();
    void Invalidate(BRect rect);
    void Invalidate(const BRegion* region);
    void Flush() const;
    void Sync() const;

    // Background.
    void SetViewColor(rgb_color color);
    void SetViewColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { SetViewColor(make_color(r, g, b, a)); }
    rgb_color ViewColor() const { return fViewColor; }
    // The view keeps its own copy of the bitmap. followFlags anchor it
    // (B_FOLLOW_LEFT | B_FOLLOW_TOP: at the view's left-top).
    void SetViewBitmap(const BBitmap* bitmap, uint32 followFlags = B_FOLLOW_TOP | B_FOLLOW_LEFT,
        uint32 options = B_TILE_BITMAP);
    void SetViewBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect,
        uint32 followFlags = B_FOLLOW_TOP | B_FOLLOW_LEFT, uint32 options = B_TILE_BITMAP);
    void ClearViewBitmap();

    // Drawing state.
    void SetHighColor(rgb_color color);
    void SetHighColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { SetHighColor(make_color(r, g, b, a)); }
    rgb_color HighColor() const { return fState.high; }
    void SetLowColor(rgb_color color);
    void SetLowColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { SetLowColor(make_color(r, g, b, a)); }
    rgb_color LowColor() const { return fState.low; }
    void SetDrawingMode(drawing_mode mode);
    drawing_mode DrawingMode() const { return fState.mode; }
    void SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc);
    void GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const;
    void SetPenSize(float size);
    float PenSize() const { return fState.penSize; }
    void MovePenTo(BPoint where);
    void MovePenTo(float x, float y) { MovePenTo(BPoint(x, y)); }
    void MovePenBy(float dx, float dy);
    BPoint PenLocation() const { return fState.pen; }
    void SetLineMode(cap_mode cap, join_mode join, float miterLimit = B_DEFAULT_MITER_LIMIT);
    cap_mode LineCapMode() const { return fState.cap; }
    join_mode LineJoinMode() const { return fState.join; }
    void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
    void GetFont(BFont* font) const;
    void SetFontSize(float size);
    float StringWidth(const char* text) const;
    float StringWidth(const char* text, int32 length) const;
    void GetFontHeight(font_height* height) const;
    // Moves the view's coordinate system; drawing of (0, 0) lands at `origin`.
    void SetOrigin(BPoint origin);
    BPoint Origin() const { return fState.origin; }
    // Restricts drawing further to a region in view coordinates; null lifts it.
    void ConstrainClippingRegion(BRegion* region);
    void GetClippingRegion(BRegion* region) const;
    void PushState();
    void PopState();

    // Drawing.
    void StrokeLine(BPoint to, pattern p = B_SOLID_HIGH);
    void StrokeLine(BPoint from, BPoint to, pattern p = B_SOLID_HIGH);
    void StrokeRect(BRect rect, pattern p = B_SOLID_HIGH);
    void FillRect(BRect rect, pattern p = B_SOLID_HIGH);
    void StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
    void FillRoundRect(BRect rect, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
    void StrokeEllipse(BRect rect, pattern p = B_SOLID_HIGH);
    void StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
    void FillEllipse(BRect rect, pattern p = B_SOLID_HIGH);
    void FillEllipse(BPoint center, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
    void StrokeArc(BRect rect, float startAngle, float arcAngle, pattern p = B_SOLID_HIGH);
    void StrokeArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle,
        pattern p = B_SOLID_HIGH);
    void FillArc(BRect rect, float startAngle, float arcAngle, pattern p = B_SOLID_HIGH);
    void FillArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle,
        pattern p = B_SOLID_HIGH);
    void StrokeTriangle(BPoint a, BPoint b, BPoint c, pattern p = B_SOLID_HIGH);
    void FillTriangle(BPoint a, BPoint b, BPoint c, pattern p = B_SOLID_HIGH);
    void StrokePolygon(const BPoint* points, int32 count, bool closed = true,
        pattern p = B_SOLID_HIGH);
    void FillPolygon(const BPoint* points, int32 count, pattern p = B_SOLID_HIGH);
    void FillRegion(BRegion* region, pattern p = B_SOLID_HIGH);
    void InvertRect(BRect rect);
    // At the pen position, at a point, into a rectangle, or a part of the
    // bitmap stretched into a rectangle. The Async forms are the same here.
    void DrawBitmap(const BBitmap* bitmap);
    void DrawBitmap(const BBitmap* bitmap, BPoint where);
    void DrawBitmap(const BBitmap* bitmap, BRect dstRect);
    void DrawBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect);
    void DrawBitmapAsync(const BBitmap* bitmap) { DrawBitmap(bitmap); }
    void DrawBitmapAsync(const BBitmap* bitmap, BPoint where) { DrawBitmap(bitmap, where); }
    void DrawBitmapAsync(const BBitmap* bitmap, BRect dstRect) { DrawBitmap(bitmap, dstRect); }
    void DrawBitmapAsync(const BBitmap* bitmap, BRect srcRect, BRect dstRect)
    {
        DrawBitmap(bitmap, srcRect, dstRect);
    }
    // Text at the pen position or at a baseline point; the pen moves to the
    // end of the text.
    void DrawString(const char* text, escapement_delta* delta = nullptr);
    void DrawString(const char* text, BPoint where, escapement_delta* delta = nullptr);
    void DrawString(const char* text, int32 length, escapement_delta* delta = nullptr);
    void DrawString(const char* text, int32 length, BPoint where, escapement_delta* delta = nullptr);
    void CopyBits(BRect src, BRect dst);

    // Pictures: between BeginPicture and EndPicture drawing is recorded into
    // the picture instead of being drawn (state changes take effect too).
    void BeginPicture(BPicture* picture);
    BPicture* EndPicture();
    void DrawPicture(const BPicture* picture);
    void DrawPicture(const BPicture* picture, BPoint where);

    // Input.
    // The pointer in view coordinates and the buttons held. With
    // checkMessageQueue, inside the handling of a pointer message, the state
    // that message carries (the press a handler reacts to, even when the
    // release is already queued); otherwise the pointer as it is now.
    void GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue = true);
    // Persistent event mask.
    status_t SetEventMask(uint32 mask, uint32 options = 0);
    uint32 EventMask() const { return fPointerInterest.EventMask(); }
    // Until all mouse buttons are released; B_ERROR when none is held.
    status_t SetMouseEventMask(uint32 mask, uint32 options = 0);
    bool IsFocus() const;

    // Drag and drop. The image belongs to the system from the call on; the
    // message is copied. Replies to the dropped message go to replyTo (this
    // view when null). Nothing happens unless a mouse button is held. The
    // image is drawn with the mode over the windows it passes; a B_RGB32
    // image dragged with B_OP_ALPHA uses its alpha bytes as they were drawn,
    // other B_RGB32 images are opaque but for B_TRANSPARENT_COLOR.
    void DragMessage(BMessage* message, BRect dragRect, BHandler* replyTo = nullptr);
    void DragMessage(BMessage* message, BBitmap* image, BPoint offset,
        BHandler* replyTo = nullptr);
    void DragMessage(BMessage* message, BBitmap* image, drawing_mode mode, BPoint offset,
        BHandler* replyTo = nullptr);

private:
    friend class BWindow;
    friend class BBitmap;
    friend class Canvas;
    friend class BPicture;
    friend class PointerRouter;

    struct State {
        rgb_color high = {0, 0, 0, 255};
        rgb_color low = {255, 255, 255, 255};
        drawing_mode mode = B_OP_COPY;
        source_alpha srcAlpha = B_PIXEL_ALPHA;
        alpha_function alphaFunc = B_ALPHA_OVERLAY;
        float penSize = 1.0f;
        BPoint pen;
        cap_mode cap = B_BUTT_CAP;
        join_mode join = B_MITER_JOIN;
        float miterLimit = B_DEFAULT_MITER_LIMIT;
        BFont font;
        BPoint origin;
        bool hasClip = false;
        BRegion clip;   // view coordinates
    };

    // Attaching.
    void Attach(Canvas* canvas);
    void CallAllAttached();
    void MarkGeometryChanged();

    void CallDetachedHooks();
    void Unattach();

    // Geometry in the canvas.
    BPoint OffsetInCanvas() const;
    const BRegion& Area() const;   // visible bounds, children included
    BRegion ClipRegion() const;    // Area without the children (see B_DRAW_ON_CHILDREN)
    BRect FrameInCanvas() const;
    void InvalidateArea();
    BRegion DrawingClip() const;   // what drawing may touch now
    bool IsRootView() const { return fIsRoot; }
    BView* ViewAt(BPoint whereInView);
    void ParentResized(float dx, float dy);
    bool IsInSubtree(const BView* view) const;

    // The update pass.
    void DrawTree(const BRegion& dirty);
    void DrawBackground(Painter& painter, const BRegion& clip);

    // Drawing forwarding. Every drawing call goes through RecordOrPaint:
    // while a picture is recorded it appends `replay` (an operation on a
    // view, or a callable that makes one when the call's data must be
    // copied for the picture); otherwise it runs `paint` with the painter
    // set up for this view, which answers what it may have touched, in
    // view coordinates.
    template <typename Replay, typename Paint>
    void RecordOrPaint(Replay&& replay, Paint&& paint);
    Painter* BeginDrawing();
    void EndDrawing(BRect touched);
    // Asserts that the caller may draw now (see the top of this file).
    void CheckDrawingThread() const;
    static BRect BoundsOf(const BPoint* points, int32 count);
    bool Recording() const { return fPicture != nullptr; }
    void StateChanged() { fStateSerial++; }

    Canvas* fCanvas = nullptr;
    BView* fParent = nullptr;
    std::vector<std::unique_ptr<BView>> fChildren;
    bool fIsRoot = false;
    bool fHidden = false;
    BRect fFrame;
    uint32 fResizingMode;
    uint32 fFlags;
    rgb_color fViewColor = {255, 255, 255, 255};
    std::unique_ptr<ViewBackground> fViewBitmap;
    State fState;
    std::vector<State> fStateStack;
    uint64 fStateSerial = 1;
    BPicture* fPicture = nullptr;
    PointerInterest fPointerInterest;
    bool fAllAttachedPending = false;
    const BRegion* fUpdateClip = nullptr;   // during Draw in an update pass
    BRegion fDrawingClip;                   // the clip of the drawing under way
    mutable BRegion fArea;
    mutable uint64 fAreaGeneration = 0;
};

/*
 * Drives a SideGrip with a simulated pointer and checks which of its two pictures it shows and
 * which messages its presses send. SetUp puts the grip into a coloured row view inside a shown
 * window and loads both pictures. Each test moves, presses or drags through desktop, then calls
 * Face, which reads the grip's pixels back and names the picture they match. The logs of the row,
 * parent, window and application show where a press ended up.
 */
#include <string>

#include "App.h"
#include "ControlFixture.h"
#include "MessageCodes.h"
#include "SideGrip.h"

using namespace control_test;

namespace {

// BRect edges are inclusive, so this frame covers 13 by 19 pixels. kGripArea has the same size but
// starts at the origin, because ViewPixels is asked for it in the grip's own coordinates.
const BRect kGripFrame(0, 1, 12, 19);
const BRect kGripArea(0, 0, 12, 18);
constexpr rgb_color kRowColor = {90, 110, 160, 255};

// Starts dragging an instrument as soon as it is pressed.
class DragSource : public BView {
public:
    explicit DragSource(BRect frame) : BView(frame, "source", B_FOLLOW_NONE, B_WILL_DRAW) {}
    void MouseDown(BPoint) override
    {
        BMessage instrument(kMsgInstrument);
        instrument.AddInt8("key", 36);
        DragMessage(&instrument, BRect(0, 0, 9, 9));
    }
};

class SideGripTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ShowWindow(BRect(100, 100, 299, 199));
        row = new TargetView(BRect(20, 20, 180, 39), "pattern row view", kRowColor);
        AddToParent(row);
        // The model message holds no row yet; EachPressNamesItsRowOnce expects to find the row's
        // pointer in what arrives.
        grip = new SideGrip(kGripFrame, new BMessage(kMsgDragRow));
        // The window is already on screen here, so the view tree is changed under the lock.
        Locked(row, [&] { row->AddChild(grip); });
        for (const char* name : {"sidegrip0", "sidegrip1"}) {
            std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap(name));
            ASSERT_NE(bitmap, nullptr);
            // The std::string makes this a comparison of text; two plain character pointers would
            // be compared by address. Face relies on the same order, index 0 for "sidegrip0".
            faces[name == std::string("sidegrip0") ? 0 : 1] = ImageOf(bitmap.get());
        }
    }

    // "sidegrip0", "sidegrip1" or "" when the grip shows neither: opaque
    // pixels of the picture, the row's colour where it is transparent.
    std::string Face(SideGrip* shown, rgb_color background = kRowColor)
    {
        TestImage image = ViewPixels(shown, kGripArea);
        for (int32 face = 0; face < 2; face++) {
            bool same = true;
            // Testing same in both loop conditions leaves the whole picture at the first pixel
            // that differs.
            for (int32 y = 0; y < image.height && same; y++)
                for (int32 x = 0; x < image.width && same; x++) {
                    rgb_color expected = faces[face].At(x, y);
                    // Only a fully transparent pixel takes the background; one with partial alpha
                    // is compared by its own colour.
                    if (expected.alpha == 0)
                        expected = background;
                    same = same_rgb(image.At(x, y), expected);
                }
            if (same)
                return face == 0 ? "sidegrip0" : "sidegrip1";
        }
        return "";
    }

    TargetView* row = nullptr;
    SideGrip* grip = nullptr;
    TestImage faces[2];
};

TEST_F(SideGripTest, LightsUpWhileThePointerRestsOnIt)
{
    // Starting on the row gives a known dark state before the pointer enters the grip.
    desktop.MoveTo(row, BPoint(40, 8));
    EXPECT_EQ(Face(grip), "sidegrip0");
    desktop.MoveTo(grip, BPoint(6, 9));
    EXPECT_EQ(Face(grip), "sidegrip1");
    desktop.MoveTo(grip, BPoint(2, 12));
    EXPECT_EQ(Face(grip), "sidegrip1");
    desktop.MoveTo(row, BPoint(40, 8));
    EXPECT_EQ(Face(grip), "sidegrip0");
    desktop.MoveTo(grip, BPoint(6, 9));
    desktop.MoveTo(BPoint(600, 600));   // off the window
    EXPECT_EQ(Face(grip), "sidegrip0");
    Screenshot(window, "sidegrip");
    EXPECT_TRUE(row->log.Messages().empty()) << "hovering sends nothing";
}

TEST_F(SideGripTest, StaysDarkInAnInactiveWindowAndGoesOutWhenItsWindowIsLeft)
{
    desktop.MoveTo(grip, BPoint(6, 9));
    ASSERT_EQ(Face(grip), "sidegrip1");
    ShowWindow(BRect(400, 100, 499, 199));   // takes the activation
    ASSERT_FALSE(window->IsActive());
    // The pointer has not moved since the grip was lit, so losing the activation alone must put it
    // out.
    EXPECT_EQ(Face(grip), "sidegrip0");
    desktop.MoveTo(row, BPoint(40, 8));
    // A fresh entry must not light it either while the window stays inactive.
    desktop.MoveTo(grip, BPoint(6, 9));
    EXPECT_EQ(Face(grip), "sidegrip0");
}

TEST_F(SideGripTest, StaysDarkUnderADraggedInstrument)
{
    auto* source = new DragSource(BRect(150, 50, 169, 69));
    AddToParent(source);
    desktop.MoveTo(source, BPoint(5, 5));
    desktop.Press();
    // Without a drag under way the moves below would be plain hovering, which lights the grip.
    ASSERT_TRUE(desktop.IsDragging());
    desktop.MoveSmoothly(TestDesktop::ToScreen(grip, BPoint(6, 9)), 5);
    EXPECT_EQ(Face(grip), "sidegrip0");
    desktop.MoveTo(grip, BPoint(5, 10));
    EXPECT_EQ(Face(grip), "sidegrip0");
    desktop.Release();
    // The dropped instrument goes on to the row; the grip asked for nothing.
    for (uint32 code : row->log.Codes())
        EXPECT_NE(code, kMsgDragRow);
}

TEST_F(SideGripTest, EachPressNamesItsRowOnce)
{
    desktop.Click(grip, BPoint(6, 9));
    desktop.Click(grip, BPoint(3, 4));
    std::vector<BMessage> messages = row->log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const BMessage& message : messages) {
        EXPECT_EQ(message.what, kMsgDragRow);
        type_code type = 0;
        int32 count = 0;
        ASSERT_EQ(message.GetInfo("instrumentRow", &type, &count), B_OK);
        EXPECT_EQ(type, B_POINTER_TYPE);
        // A press that added the pointer to the model message itself would leave two entries in
        // the second message.
        EXPECT_EQ(count, 1);
        EXPECT_EQ(message.GetPointer("instrumentRow", nullptr), static_cast<void*>(row));
    }
    EXPECT_TRUE(parent->log.Messages().empty());
    EXPECT_TRUE(window->log.Messages().empty());
    EXPECT_TRUE(app->log.Messages().empty());
}

TEST_F(SideGripTest, DisabledGripIgnoresPressesAndThePointer)
{
    // The pointer waits outside the grip, so the move after disabling is a real entry.
    desktop.MoveTo(row, BPoint(40, 8));
    Locked(grip, [&] { grip->SetEnabled(false); });
    desktop.MoveTo(grip, BPoint(6, 9));
    EXPECT_EQ(Face(grip), "sidegrip0");
    desktop.Click(grip, BPoint(6, 9));
    EXPECT_TRUE(row->log.Messages().empty());
}

TEST_F(SideGripTest, GripOfARowThatIsItsWindowsTopViewIsAlwaysLit)
{
    // The floating copy of a dragged row: the row is the top view of its
    // own window, and the copy is disabled.
    auto* floating = new SideGrip(kGripFrame, new BMessage(kMsgDragRow));
    Locked(parent, [&] {
        parent->AddChild(floating);
        floating->SetEnabled(false);
    });
    // With the pointer far away, hovering cannot be what lights the copy.
    desktop.MoveTo(BPoint(700, 700));
    // This grip sits directly in the parent, so the parent's colour shows through its transparent
    // pixels instead of kRowColor.
    rgb_color background = parent->ViewColor();
    EXPECT_EQ(Face(floating, background), "sidegrip1");
    desktop.Click(floating, BPoint(6, 9));
    EXPECT_TRUE(parent->log.Messages().empty());
}

}   // namespace

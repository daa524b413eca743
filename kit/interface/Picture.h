#pragma once
// A recorded sequence of drawing: BView::BeginPicture starts recording the
// view's drawing (and drawing state) into the picture, EndPicture stops it,
// DrawPicture replays it on any view, moved to a point. A picture starts
// with the drawing state of the view it was recorded on (font, colours,
// modes, pen), so it looks the same wherever it is played. Bitmaps drawn
// into a picture are copied into it. Copies of a picture share nothing that
// can change.

#include <functional>
#include <vector>

#include "SupportDefs.h"

class BView;

class BPicture {
public:
    BPicture();
    BPicture(const BPicture& other);
    BPicture& operator=(const BPicture& other);
    virtual ~BPicture();

    bool IsEmpty() const { return fOps.empty(); }
    int32 CountOperations() const { return static_cast<int32>(fOps.size()); }

private:
    friend class BView;
    using Operation = std::function<void(BView*)>;

    void Clear() { fOps.clear(); }
    void Append(Operation operation) { fOps.push_back(std::move(operation)); }
    void Play(BView* view) const;

    std::vector<Operation> fOps;
};

#pragma once
// A control that shows one of four pictures: for enabled or disabled, and
// for value 0 (off) or 1 (on). The button keeps copies of the pictures it
// is given. Without disabled pictures, a disabled button shows the enabled
// ones.
//
// One-state buttons are on while pressed and invoke on a release inside;
// two-state buttons toggle on a release inside and invoke then. The pointer
// is followed outside the button until the release.

#include <memory>

#include "Control.h"
#include "Picture.h"

enum : uint32 {
    B_ONE_STATE_BUTTON = 0,
    B_TWO_STATE_BUTTON = 1,
};

class BPictureButton : public BControl {
public:
    BPictureButton(BRect frame, const char* name, BPicture* off, BPicture* on,
        BMessage* message, uint32 behavior = B_ONE_STATE_BUTTON,
        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
        uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    ~BPictureButton() override;

    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;

    virtual void SetEnabledOn(BPicture* picture);
    virtual void SetEnabledOff(BPicture* picture);
    virtual void SetDisabledOn(BPicture* picture);
    virtual void SetDisabledOff(BPicture* picture);
    BPicture* EnabledOn() const { return fEnabledOn.get(); }
    BPicture* EnabledOff() const { return fEnabledOff.get(); }
    BPicture* DisabledOn() const { return fDisabledOn.get(); }
    BPicture* DisabledOff() const { return fDisabledOff.get(); }

    virtual void SetBehavior(uint32 behavior) { fBehavior = behavior; }
    uint32 Behavior() const { return fBehavior; }

private:
    static std::unique_ptr<BPicture> CopyOf(const BPicture* picture);
    const BPicture* Shown() const;

    std::unique_ptr<BPicture> fEnabledOn;
    std::unique_ptr<BPicture> fEnabledOff;
    std::unique_ptr<BPicture> fDisabledOn;
    std::unique_ptr<BPicture> fDisabledOff;
    uint32 fBehavior;
    int32 fValueAtPress = 0;
};

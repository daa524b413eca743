#pragma once
// One instrument row of the Pattern window: from left to right the side
// grip that drags the row, the instrument button, the velocity knob and the
// step grid. The row writes a new instrument ('setk') or velocity ('setv')
// into its model row and sounds its instrument on the percussion channel
// when the button or the grid asks ('psnd'). It keeps no pointer into the
// model: its index among the main view's rows is the model row's index.
//
// A row without a parent is the floating picture of a dragged row: it
// fills its window, draws a lifted look and reacts to nothing.
//
// Row record: "key" int8, "velocity" int8 and 256 int8 "note" (the steps
// of the shown pattern).

#include <memory>

#include "View.h"

class BMessageRunner;
class DrumsetButton;
class EditView;
class Knob;
class SideGrip;

class PatternRowView : public BView {
public:
    static constexpr float kHeight = 19;
    // A turned knob strikes the instrument once at the new velocity when it
    // has rested this long; every change itself only ends the sound.
    static constexpr bigtime_t kPreviewDelay = 150000;

    PatternRowView(int32 key, int32 velocity);
    // A copy showing the source's instrument, velocity and steps.
    PatternRowView(const PatternRowView& source, bool disabled);
    ~PatternRowView() override;

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;

    void SaveToMessage(BMessage& message) const;
    // Fields that are missing leave the key and the velocity unchanged;
    // missing "note" items load as empty steps.
    void LoadFromMessage(const BMessage& message);
    // The row's index among the main view's rows; -1 outside one.
    int32 RowIndex() const;

    DrumsetButton* InstrumentButton() const { return fInstrumentButton; }
    Knob* VelocityKnob() const { return fVelocityKnob; }
    EditView* StepGrid() const { return fStepGrid; }
    SideGrip* Grip() const { return fSideGrip; }

private:
    void Init(bool disabled);
    void SetChildrenEnabled(bool enabled);
    void SetModelKey(int8 key);
    void SetModelVelocity(int32 velocity);
    void Sound(const BMessage& message, bool strike);
    void SchedulePreview();

    // Children, owned by the view tree.
    SideGrip* fSideGrip = nullptr;
    DrumsetButton* fInstrumentButton = nullptr;
    Knob* fVelocityKnob = nullptr;
    EditView* fStepGrid = nullptr;
    std::unique_ptr<BMessageRunner> fPreviewTimer;
};

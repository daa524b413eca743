#pragma once
// The Drumset window: the instrument palette, with the menu of the
// synthesizer Klangwerk and the check that keeps the MIDI output linked to
// it (every 0.1 s, for as long as the window lives).
//
// The user sets only the height; the window takes the rows of buttons that
// height holds, the columns they need and the width those take. The zoom
// button steps through the arrangements whose columns are all full (rows
// dividing 60) that fit the screen, wrapping to the smallest one. When no
// arrangement fits the screen at all, the window takes the fewest rows for
// which it fits in width (with zoom: the fewest such that divide 60) and
// stands taller than the screen.
//
// Closing hides the window (or ends the program when it was the last one
// shown); Shift-closing ends the program. The frame is kept in the
// preferences ("drumsetwindow_frame") from one run to the next.

#include <memory>

#include "Window.h"

class BMessageRunner;

class DrumsetWindow : public BWindow {
public:
    explicit DrumsetWindow(BRect frame);
    ~DrumsetWindow() override;

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;
    void WorkspacesChanged(uint32 oldWorkspaces, uint32 newWorkspaces) override;
    void FrameResized(float newWidth, float newHeight) override;
    void Zoom(BPoint origin, float width, float height) override;
    void ScreenChanged(BRect screenFrame, color_space depth) override;

    // Arranges the buttons for the rows the height holds (one more with
    // zoom, then the next that fills every column), sizes the window to
    // them and sets the size limits the screen allows.
    void UpdateSize(bool zoom);
    // Links the MIDI output to the synthesizer when it is not linked.
    void FindKlangwerk();

    // The button pitch: neighbouring buttons share their outline.
    static constexpr int32 kPitchX = 97;
    static constexpr int32 kPitchY = 17;
    static constexpr int32 kHorizontalExtra = 11;
    static constexpr int32 kButtonInset = 5;
    static constexpr bigtime_t kLinkCheckInterval = 100000;

    int32 Rows() const { return fRows; }
    int32 Columns() const { return ColumnsFor(fRows); }
    int32 VerticalExtra() const { return fVerticalExtra; }

private:
    static int32 ColumnsFor(int32 rows);
    int32 SearchRows(int32 rows, bool zoom, BRect screen) const;
    int32 FallbackRows(bool zoom, BRect screen) const;
    bool Fits(int32 rows, BRect screen) const;
    float WidthFor(int32 rows) const;
    float HeightFor(int32 rows) const;
    void SetLimits(BRect screen);
    void PlaceButtons();

    void BuildMenuBar();
    void PlayInstrument(BMessage* message);
    void OpenSynthesizerSettings();
    void StartSynthesizer();
    void PassToApplication(BMessage* message);
    void RestoreFrame();
    void StoreFrame();

    std::unique_ptr<BMessageRunner> fLinkCheck;
    int32 fHorizontalExtra = kHorizontalExtra;
    int32 fVerticalExtra = 0;
    int32 fRows = 1;
};

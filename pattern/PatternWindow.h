#pragma once
// The Pattern window: the step editor. Under the shared menu bar it holds
// the toolbar (transport, pattern numbers, trash, the mouse-button mode
// selectors) and the main view with one row per instrument. It shows one
// pattern of the song at a time, chosen with the pattern numbers or F1 to
// F12; Enter (also on the keypad) works the play button. The user cannot
// resize it: its width comes from the preferences, its height follows the
// rows.
//
// The window keeps the editing mode of each mouse button, which the step
// grids ask for with DrawMode. Closing it hides it, unless it is the last
// window shown (or Shift is held): then the application is asked to quit.

#include "Window.h"

class PatternMainView;
class PatternToolBar;

class PatternWindow : public BWindow {
public:
    explicit PatternWindow(BRect frame);
    ~PatternWindow() override;

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

    // The mode of the secondary button when it is among `buttons`, else of
    // the tertiary, else of the primary.
    int32 DrawMode(uint32 buttons) const;

    PatternMainView* MainView() const { return fMainView; }
    PatternToolBar* ToolBar() const { return fToolBar; }

private:
    void PlaceFromPreferences();
    void AddMenuBar();
    void HandleKey(BMessage* message);
    void SetMouseButtonMode(BMessage* message);
    void ShowPattern(BMessage* message);
    void ClearPattern();
    void CopyPattern(BMessage* message);
    void FullUpdate();
    void PostToApplication(BMessage* message, const char* field, int32 value);
    void UpdateRecentFiles();
    void SetPatternNumber(int32 number);
    void SetPlayButtonStop(bool stop);

    PatternMainView* fMainView = nullptr;   // children
    PatternToolBar* fToolBar = nullptr;
    int32 fPrimaryMode = 1;
    int32 fSecondaryMode = 2;
    int32 fTertiaryMode = 0;
};

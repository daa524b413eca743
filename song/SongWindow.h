#pragma once
// The Song window: the playlist editor with the song's transport, speed and
// volume. A small window of fixed size under the shared menu bar, with the
// toolbar strip ("toolbar") and below it, on the program's tiled
// background, the view "main" holding the playlist field.
//
// The window turns the displays' changes into the song's speed and volume,
// keeps the play button and the playlist's timer in step with the
// transport commands the application broadcasts, fills its controls from
// the song on 'FUpd', and hides instead of closing. Enter (also on the
// keypad) presses the play button and releasing it releases the button.
//
// Its position is kept in the preferences as "songwindow_frame" (only the
// left-top corner is used when it is built; the size is its own).

#include "Window.h"

class PlayListField;
class PlayButton;
class SongToolBar;
class DisplayButton;

class SongWindow : public BWindow {
public:
    explicit SongWindow(BRect frame);
    ~SongWindow() override;

    void MessageReceived(BMessage* message) override;
    // Never lets the window go: it hides, or asks the application to quit
    // when it is the last window shown or Shift is held.
    bool QuitRequested() override;

private:
    void AddMenuBar();
    void AddViews();
    void HandleKey(BMessage* message);
    void FullUpdate();
    void ForwardToApplication(BMessage* message);
    void UpdateRecentFiles();

    PlayButton* Play() const;
    DisplayButton* Display(const char* name) const;
    PlayListField* Field() const;

    BView* fMainView = nullptr;        // a child of the window
    SongToolBar* fToolBar = nullptr;   // a child of the window
};

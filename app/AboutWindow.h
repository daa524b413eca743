#pragma once
// The About box: one small floating window with the program's name,
// version, icon, a short description and two links on the tiled
// background, and a button "Yeah!" that hides it. The application makes it
// once, shows it on every About request and quits it at the end; closing it
// only hides it.

#include <memory>

#include "Window.h"

class BBitmap;

inline constexpr char kAboutTitle[] = "About Tamborix";
// The two links: the help index and the page of credits and licences.
inline constexpr char kAboutHelpLink[] = "Help pages";
inline constexpr char kAboutCreditsLink[] = "Credits & licences";
inline constexpr char kCreditsPage[] = "credits.html";

class AboutWindow : public BWindow {
public:
    // The background is the application's and must outlive the window.
    explicit AboutWindow(const BBitmap* background);
    ~AboutWindow() override;

    // Where link 0 (help) and link 1 (credits) lie in the window's view.
    static BRect LinkFrame(int32 index);

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

private:
    std::unique_ptr<BBitmap> fTop;
    std::unique_ptr<BBitmap> fLogo;
    std::unique_ptr<BBitmap> fIcon;
};

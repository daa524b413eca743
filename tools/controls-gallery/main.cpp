// controls-gallery [--screenshot <file.png>]
//
// Shows the program's controls in one window, a section below the other,
// until the window is closed. They are live: knobs turn, buttons press and
// drags work. With --screenshot it waits until the window has drawn, writes
// what the screen shows of it as a PNG picture and ends.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "App.h"
#include "AppDefs.h"
#include "Bitmap.h"
#include "DisplayServer.h"
#include "Font.h"
#include "GallerySection.h"
#include "Looper.h"
#include "Messenger.h"
#include "MessageCodes.h"
#include "OS.h"
#include "View.h"
#include "VirtualDesktop.h"
#include "Window.h"

std::vector<GallerySection>& GallerySections()
{
    static std::vector<GallerySection> sections;
    return sections;
}

namespace {

constexpr float kWidth = 640;
constexpr float kTitleHeight = 20;
constexpr float kSectionGap = 6;

// The application passes the transport commands on to every window, as the
// program's application does, so play buttons can follow.
class GalleryApp : public App {
public:
    void MessageReceived(BMessage* message) override
    {
        switch (message->what) {
            case kMsgPlayPattern:
            case kMsgPlaySong:
            case kMsgStop:
                for (int32 i = 0; BLooper* looper = BLooper::LooperAt(i); i++)
                    if (looper != this)
                        looper->PostMessage(message);
                break;
            default:
                App::MessageReceived(message);
                break;
        }
    }
};

// The sections' titles on the program's background, which it draws under
// the sections too, so their views may be transparent.
class GalleryView : public BView {
public:
    explicit GalleryView(BRect frame)
        : BView(frame, "gallery", B_FOLLOW_ALL, B_WILL_DRAW | B_DRAW_ON_CHILDREN)
    {
        std::unique_ptr<BBitmap> background(App::FetchResourceBitmap("hgpattern"));
        SetViewBitmap(background.get());
    }
    void AddTitle(const char* title, float top) { fTitles.push_back({title, top}); }
    void Draw(BRect) override
    {
        BFont font(be_bold_font);
        font.SetSize(11);
        SetFont(&font);
        SetDrawingMode(B_OP_OVER);
        SetHighColor(240, 244, 252);
        for (const auto& [title, top] : fTitles)
            DrawString(title.c_str(), BPoint(10, top + 14));
    }

private:
    std::vector<std::pair<std::string, float>> fTitles;
};

class GalleryWindow : public BWindow {
public:
    GalleryWindow(BRect frame)
        : BWindow(frame, "Tamborix controls", B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS)
    {
    }
    void SetGallery(BView* gallery) { fGallery = gallery; }
    bool QuitRequested() override
    {
        be_app->PostMessage(B_QUIT_REQUESTED);
        return true;
    }
    void MessageReceived(BMessage* message) override
    {
        if (fGallery == nullptr || (message->what >> 24) == '_') {
            BWindow::MessageReceived(message);
            return;
        }
        // A section that does not handle a message passes it up its chain
        // of handlers, back to this window; passed once is enough.
        if (message->HasBool(kPassedField))
            return;
        BMessage passed(*message);
        passed.AddBool(kPassedField, true);
        for (int32 i = 0; BView* section = fGallery->ChildAt(i); i++)
            PostMessage(&passed, section);
    }

private:
    static constexpr const char* kPassedField = "gallery:passed";
    BView* fGallery = nullptr;
};

BWindow* OpenGallery()
{
    std::vector<GallerySection> sections = GallerySections();
    std::sort(sections.begin(), sections.end(), [](const GallerySection& a,
        const GallerySection& b) { return std::strcmp(a.title, b.title) < 0; });
    float height = kSectionGap;
    for (const GallerySection& section : sections)
        height += kTitleHeight + section.height + kSectionGap;

    auto* window = new GalleryWindow(BRect(40, 40, 40 + kWidth - 1, 40 + height - 1));
    auto* gallery = new GalleryView(window->Bounds());
    window->AddChild(gallery);
    window->SetGallery(gallery);
    float top = kSectionGap;
    for (const GallerySection& section : sections) {
        gallery->AddTitle(section.title, top);
        top += kTitleHeight;
        section.add(gallery, BRect(0, top, kWidth - 1, top + section.height - 1));
        top += section.height + kSectionGap;
    }
    window->Show();
    return window;
}

bool WriteScreenshot(BWindow* window, const std::string& path)
{
    std::vector<uint32> pixels;
    int32 width = 0;
    int32 height = 0;
    if (!DisplayServer::Get().CopyWindowPixels(window->ServerWindowId(), &pixels, &width,
            &height) || width == 0)
        return false;
    return virtual_desktop::WritePng(std::move(pixels), width, height, path);
}

}   // namespace

int main(int argc, char** argv)
{
    std::string screenshot;
    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) {
        screenshot = argv[2];
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: controls-gallery [--screenshot <file.png>]\n");
        return 2;
    }

    GalleryApp app;
    BWindow* window = OpenGallery();
    int result = 0;
    std::thread photographer;
    if (!screenshot.empty()) {
        photographer = std::thread([&] {
            if (!virtual_desktop::WaitUntilSettled(10000000) || !WriteScreenshot(window, screenshot)) {
                std::fprintf(stderr, "controls-gallery: no screenshot written to %s\n",
                    screenshot.c_str());
                result = 1;
            }
            be_app->PostMessage(B_QUIT_REQUESTED);
        });
    }
    // The user may have closed the window already; the messenger finds out
    // safely.
    BMessenger windowMessenger(window);
    app.Run();
    if (photographer.joinable())
        photographer.join();
    if (windowMessenger.LockTargetWithTimeout(1000000) == B_OK)
        window->Quit();
    return result;
}

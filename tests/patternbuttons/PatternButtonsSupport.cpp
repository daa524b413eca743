#include "PatternButtonsSupport.h"

#include <filesystem>

#include "App.h"
#include "AppDefs.h"
#include "Button.h"
#include "Looper.h"
#include "OS.h"
#include "TypeConstants.h"

namespace patternbuttons_test {

namespace {

constexpr bigtime_t kPatience = 5000000;
// A platform-style code nobody handles: it comes back as "not understood".
constexpr uint32 kRoundTrip = '_PBr';

std::string screenshot_path(const std::string& name)
{
    std::filesystem::path folder = std::filesystem::path(TBX_BINARY_DIR) / "test-screenshots";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return (folder / ("patternbuttons-" + name + ".png")).string();
}

}   // namespace

// #pragma mark - Recorders

void RecordingApp::MessageReceived(BMessage* message)
{
    if (!is_system_code(message->what))
        log.Add(*message);
    BApplication::MessageReceived(message);
}

RecordingWindow::RecordingWindow(BRect frame, const char* title)
    : BWindow(frame, title, B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS | B_WILL_ACCEPT_FIRST_CLICK)
{
}

void RecordingWindow::MessageReceived(BMessage* message)
{
    if (is_system_code(message->what))
        BWindow::MessageReceived(message);
    else
        log.Add(*message);
}

RecordingView::RecordingView(BRect frame, const char* name, rgb_color color)
    : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW | B_DRAW_ON_CHILDREN)
{
    SetViewColor(color);
}

void RecordingView::MessageReceived(BMessage* message)
{
    if (is_system_code(message->what))
        BView::MessageReceived(message);
    else
        log.Add(*message);
}

TrashTarget::TrashTarget(BRect frame) : BView(frame, "trash", B_FOLLOW_NONE, B_WILL_DRAW)
{
    SetViewColor(make_color(90, 90, 96));
}

void TrashTarget::MessageReceived(BMessage* message)
{
    if (!message->WasDropped()) {
        BView::MessageReceived(message);
        return;
    }
    drops.Add(*message);
    message->SendReply(B_TRASH_TARGET);
}

// #pragma mark - Fixture

void PatternButtonsTest::SetUp()
{
    app = std::make_unique<RecordingApp>();
    ASSERT_EQ(app->InitCheck(), B_OK);
    appThread = std::thread([this] { app->Run(); });
    ASSERT_TRUE(TestDesktop::WaitUntil([this] { return app->Thread() >= 0; }));
}

void PatternButtonsTest::TearDown()
{
    // An alert a failed test left up would keep its window's thread waiting.
    for (BAlert* alert = TestDesktop::ShownAlert(); alert != nullptr; alert = TestDesktop::ShownAlert()) {
        BMessenger messenger(alert);
        if (messenger.LockTargetWithTimeout(1000000) == B_OK)
            alert->Quit();
        TestDesktop::WaitUntil([&] { return !messenger.IsValid(); }, 1000000);
    }
    for (BWindow* shown : windows) {
        BMessenger messenger(shown);
        if (messenger.LockTargetWithTimeout(1000000) == B_OK)
            shown->Quit();
    }
    windows.clear();
    BLooper::WaitForAllIdle(2000000);
    app->PostMessage(B_QUIT_REQUESTED);
    appThread.join();
    app.reset();
}

RecordingWindow* PatternButtonsTest::ShowWindow(BRect frame, RecordingView** toolbarOut)
{
    auto* shown = new RecordingWindow(frame, "Pattern");
    auto* view = new RecordingView(shown->Bounds(), "toolbar", kToolbarColor);
    shown->AddChild(view);
    shown->Show();
    EXPECT_TRUE(desktop.WaitIdle());
    windows.push_back(shown);
    if (window == nullptr) {
        window = shown;
        toolbar = view;
    }
    if (toolbarOut != nullptr)
        *toolbarOut = view;
    return shown;
}

void PatternButtonsTest::AddToToolbar(BView* view, RecordingView* to)
{
    RecordingView* parent = to != nullptr ? to : toolbar;
    Locked(parent, [&] { parent->AddChild(view); });
}

BAlert* PatternButtonsTest::WaitForAlert()
{
    return desktop.WaitForAlert(kPatience);
}

bool PatternButtonsTest::NoAlert()
{
    return TestDesktop::ShownAlert() == nullptr;
}

void PatternButtonsTest::Answer(BAlert* alert, int32 button, BWindow* waiting)
{
    ASSERT_NE(alert, nullptr);
    BButton* chosen = alert->ButtonAt(button);
    ASSERT_NE(chosen, nullptr);
    BRect bounds = chosen->Bounds();
    desktop.Click(chosen, BPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
    EXPECT_TRUE(TestDesktop::WaitUntil([] { return TestDesktop::ShownAlert() == nullptr; }, kPatience));
    // The asking window's thread goes on with the handler that asked once
    // its modal wait ends, and a looper in a modal wait counts as idle: the
    // handler may still be running when everything looks settled. The
    // answer's wake-up and a first round trip can be dispatched together
    // inside the wait; a second one is handled only after the handler.
    BMessenger asker(waiting != nullptr ? waiting : window);
    for (int32 round = 0; round < 2; round++) {
        BMessage reply;
        EXPECT_EQ(asker.SendMessage(kRoundTrip, &reply), B_OK);
    }
    EXPECT_TRUE(desktop.WaitIdle());
}

TestImage PatternButtonsTest::Picture(const char* name)
{
    std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap(name));
    EXPECT_NE(bitmap, nullptr) << name;
    return TestDesktop::BitmapPixels(bitmap.get());
}

void PatternButtonsTest::Screenshot(BWindow* shown, const std::string& name)
{
    std::string path = screenshot_path(name);
    EXPECT_TRUE(TestDesktop::WritePng(desktop.WindowPixels(shown), path)) << path;
}

void PatternButtonsTest::WriteZoomed(const TestImage& image, int32 factor, const std::string& name)
{
    std::string path = screenshot_path(name);
    EXPECT_TRUE(TestDesktop::WritePng(image.Enlarged(factor), path)) << path;
}

// #pragma mark - Helpers

std::vector<BMessage> with_code(const std::vector<BMessage>& messages, uint32 code)
{
    std::vector<BMessage> found;
    for (const BMessage& message : messages)
        if (message.what == code)
            found.push_back(message);
    return found;
}

rgb_color blend(rgb_color under, rgb_color over)
{
    return blend(under, over, over.alpha);
}

bool shows_picture(const TestImage& image, int32 x0, int32 y0, const TestImage& picture,
    rgb_color background, std::string* mismatch)
{
    for (int32 y = 0; y < picture.height; y++)
        for (int32 x = 0; x < picture.width; x++) {
            rgb_color expected = blend(background, picture.At(x, y));
            rgb_color seen = image.At(x0 + x, y0 + y);
            if (!near_rgb(seen, expected)) {
                if (mismatch != nullptr)
                    *mismatch = "at (" + std::to_string(x) + ", " + std::to_string(y) + ") of the picture: "
                        + describe(seen) + " instead of " + describe(expected);
                return false;
            }
        }
    return true;
}

TestImage plain_image(int32 width, int32 height, rgb_color color)
{
    TestImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height,
        0xff000000u | (uint32_t(color.red) << 16) | (uint32_t(color.green) << 8) | color.blue);
    return image;
}

std::vector<std::string> field_names(const BMessage& message)
{
    std::vector<std::string> names;
    const char* name = nullptr;
    type_code type = 0;
    for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK; i++)
        names.push_back(name);
    return names;
}

}   // namespace patternbuttons_test

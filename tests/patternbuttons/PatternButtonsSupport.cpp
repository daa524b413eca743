#include "PatternButtonsSupport.h"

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

}   // namespace

// #pragma mark - Recorders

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

PatternButtonsTest::PatternButtonsTest()
    : ControlTest("application/x-vnd.tamborix-patternbuttons-test", "patternbuttons",
          {"Pattern", B_ASYNCHRONOUS_CONTROLS | B_WILL_ACCEPT_FIRST_CLICK, "toolbar", kToolbarColor})
{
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

void PatternButtonsTest::WriteZoomed(const TestImage& image, int32 factor, const std::string& name)
{
    std::string path = ScreenshotPath(name);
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

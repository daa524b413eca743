// Controls, picture buttons, pictures and bitmaps.

#include <gtest/gtest.h>

#include <mutex>

#include "Bitmap.h"
#include "Control.h"
#include "Picture.h"
#include "PictureButton.h"
#include "WindowFixture.h"

namespace {

constexpr rgb_color kRed = {255, 0, 0, 255};
constexpr rgb_color kGreen = {0, 255, 0, 255};
constexpr rgb_color kBlue = {0, 0, 255, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};

// A window that keeps copies of the messages it receives.
class InboxWindow : public BWindow {
public:
    InboxWindow() : BWindow(BRect(100, 100, 299, 199), "Inbox", B_TITLED_WINDOW, 0) {}
    void MessageReceived(BMessage* message) override
    {
        // The window's own thread delivers messages while the test reads them from another, so
        // both sides take fLock.
        std::lock_guard<std::mutex> guard(fLock);
        fInbox.push_back(*message);
    }
    // Returns copies in order of arrival, so the caller can look at them after the lock is
    // released and while more messages come in.
    std::vector<BMessage> Inbox(uint32 what)
    {
        std::lock_guard<std::mutex> guard(fLock);
        std::vector<BMessage> matching;
        for (const BMessage& message : fInbox)
            if (message.what == what)
                matching.push_back(message);
        return matching;
    }

private:
    std::mutex fLock;
    std::vector<BMessage> fInbox;
};

// Draws nothing and counts the calls instead, which lets a test tell a redraw from a change that
// caused none.
class CountingControl : public BControl {
public:
    CountingControl(BMessage* message)
        : BControl(BRect(10, 10, 29, 29), "control", "Label", message, B_FOLLOW_NONE, B_WILL_DRAW)
    {
    }
    void Draw(BRect) override { draws++; }
    int draws = 0;
};

class ControlTest : public WindowFixture {
protected:
    void SetUp() override
    {
        window = new InboxWindow;
        parent = new BView(BRect(0, 0, 199, 99), "parent", B_FOLLOW_ALL, B_WILL_DRAW);
        // Blue serves as a colour the control was never given itself, so finding it there shows
        // that it came from the parent.
        parent->SetViewColor(kBlue);
        window->AddChild(parent);
    }
    // Call this after the views are added. A failed ASSERT here leaves this helper only; the test
    // that called it goes on.
    void ShowIt()
    {
        window->Show();
        ASSERT_TRUE(desktop.WaitIdle());
    }

    InboxWindow* window = nullptr;
    BView* parent = nullptr;
};

TEST_F(ControlTest, InvokeAddsItsFieldsBehindTheModelMessagesAndTargetsTheWindow)
{
    auto* model = new BMessage('mbut');
    // The model already has a be:value, so the control's own value must be appended behind it:
    // index 0 stays 2 and index 1 becomes 7.
    model->AddInt32("be:value", 2);
    auto* control = new CountingControl(model);
    parent->AddChild(control);
    ShowIt();
    Locked(window, [&] {
        control->SetValueNoUpdate(7);
        EXPECT_EQ(control->Invoke(), B_OK);
    });
    auto sent = window->Inbox('mbut');
    // An assertion rather than an expectation, because sent[0] below must exist.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetInt32("be:value", 0, -1), 2);
    EXPECT_EQ(sent[0].GetInt32("be:value", 1, -1), 7);
    EXPECT_TRUE(sent[0].HasInt64("when"));
    EXPECT_EQ(sent[0].GetPointer("source", nullptr), control);
    // The model message itself is untouched.
    int32 count = 0;
    type_code type;
    // Still one be:value in the model: the 7 was added to a copy, so repeated invocations cannot
    // pile up values in it.
    control->Message()->GetInfo("be:value", &type, &count);
    EXPECT_EQ(count, 1);
}

TEST_F(ControlTest, InvokeNotifyAndAnExplicitMessage)
{
    auto* control = new CountingControl(new BMessage('volu'));
    parent->AddChild(control);
    ShowIt();
    Locked(window, [&] {
        // The first call sends the model message, the second sends other in its place. Had the
        // second sent the model as well, 'volu' would be counted twice.
        control->InvokeNotify(control->Message(), B_CONTROL_INVOKED);
        BMessage other('othr');
        control->Invoke(&other);
    });
    EXPECT_EQ(window->Inbox('volu').size(), 1u);
    ASSERT_EQ(window->Inbox('othr').size(), 1u);
    EXPECT_TRUE(window->Inbox('othr')[0].HasInt32("be:value"));
}

TEST_F(ControlTest, WithoutAModelMessageInvokeSendsNothing)
{
    auto* control = new CountingControl(nullptr);
    parent->AddChild(control);
    ShowIt();
    Locked(window, [&] { EXPECT_EQ(control->Invoke(), B_BAD_VALUE); });
}

TEST_F(ControlTest, SetValueRedrawsOnlyForANewValue)
{
    auto* control = new CountingControl(nullptr);
    parent->AddChild(control);
    ShowIt();
    // Showing the window may already have drawn the control, so the counts below are relative to
    // this one.
    int before = control->draws;
    // The control starts at 0, so this sets the value it already has.
    Locked(window, [&] { control->SetValue(0); });
    EXPECT_EQ(control->draws, before);
    Locked(window, [&] { control->SetValue(3); });
    EXPECT_EQ(control->draws, before + 1);
    EXPECT_EQ(control->Value(), 3);
    Locked(window, [&] { control->SetEnabled(false); });
    EXPECT_EQ(control->draws, before + 2);
    // Disabling twice changes nothing the second time, so the count stays at before + 2.
    Locked(window, [&] { control->SetEnabled(false); });
    EXPECT_EQ(control->draws, before + 2);
}

TEST_F(ControlTest, AttachTakesTheParentsColourAndKeepsAnExplicitTarget)
{
    auto* control = new CountingControl(new BMessage('ptnr'));
    BView loose(BRect(0, 0, 9, 9), "loose", 0, 0);
    EXPECT_NE(control->SetTarget(&loose), B_OK) << "a view in no window cannot be a target";
    parent->AddChild(control);
    ShowIt();
    Locked(window, [&] {
        EXPECT_EQ(control->ViewColor(), kBlue);
        EXPECT_EQ(control->LowColor(), kBlue);
        // The refused SetTarget() left no trace: on attaching, the control took the window as its
        // default target.
        EXPECT_EQ(control->Target(), window);
        EXPECT_EQ(control->SetTarget(parent), B_OK);
        EXPECT_EQ(control->Target(), parent);
    });
}

// Pictures of a coloured square, recorded on a view of a bitmap.
class PictureTest : public ControlTest {
protected:
    void SetUp() override
    {
        // The base class must run first, since it makes the window and parent that the button
        // tests use.
        ControlTest::SetUp();
        canvas = std::make_unique<BBitmap>(BRect(0, 0, 19, 19), B_RGBA32, true);
        recorder = new BView(canvas->Bounds(), "recorder", 0, 0);
        // The lock is held until TearDown(), so tests may draw through recorder without locking.
        // The canvas owns the view once it is added, so nothing here deletes it.
        canvas->Lock();
        canvas->AddChild(recorder);
    }
    void TearDown() override { canvas->Unlock(); }

    // The colour is set before recording begins and is not itself recorded as a call. A replay in
    // that colour therefore depends on the picture keeping the view's state from BeginPicture().
    BPicture Square(rgb_color color, BRect rect = BRect(0, 0, 4, 4))
    {
        BPicture picture;
        recorder->SetHighColor(color);
        recorder->BeginPicture(&picture);
        recorder->FillRect(rect);
        recorder->EndPicture();
        return picture;
    }

    std::unique_ptr<BBitmap> canvas;
    BView* recorder = nullptr;
};

TEST_F(PictureTest, RecordingDrawsNothingAndReplayDrawsAtThePoint)
{
    BPicture red = Square(kRed);
    EXPECT_FALSE(red.IsEmpty());
    EXPECT_EQ(TestDesktop::BitmapPixels(canvas.get()).CountColor(kRed), 0);
    recorder->SetHighColor(kBlue);   // the picture keeps its own colour
    recorder->DrawPicture(&red, BPoint(10, 10));
    TestImage image = TestDesktop::BitmapPixels(canvas.get());
    // BRect(0, 0, 4, 4) covers 5 x 5 = 25 pixels, which land on 10 to 14 in both directions. The
    // same count over the whole canvas and within that square means none fell outside it.
    EXPECT_EQ(image.CountColor(kRed), 25);
    EXPECT_EQ(image.CountColor(kRed, BRect(10, 10, 14, 14)), 25);
    EXPECT_EQ(recorder->HighColor(), kBlue) << "replaying leaves the view's state";
}

TEST_F(PictureTest, PicturesKeepCopiesOfTheirBitmaps)
{
    BPicture picture;
    {
        // This bitmap is gone at the end of the inner block, before the replay, so the picture
        // cannot lean on its pixels.
        BBitmap green(BRect(0, 0, 1, 1), B_RGB32);
        uint32* pixels = static_cast<uint32*>(green.Bits());
        for (int i = 0; i < 2; i++) {
            pixels[i] = 0xff00ff00;
            // Rows may be padded, so the second row is found through BytesPerRow(), divided by 4
            // to count in uint32 steps.
            pixels[green.BytesPerRow() / 4 + i] = 0xff00ff00;
        }
        recorder->BeginPicture(&picture);
        recorder->DrawBitmap(&green, BPoint(0, 0));
        recorder->EndPicture();
    }
    // Replaying a copy also checks that the stored bitmap comes along when a picture is copied.
    BPicture copy(picture);
    recorder->DrawPicture(&copy, BPoint(3, 3));
    EXPECT_EQ(TestDesktop::BitmapPixels(canvas.get()).CountColor(kGreen, BRect(3, 3, 4, 4)), 4);
}

class PictureButtonTest : public PictureTest {
protected:
    // The three pictures are locals that end with this function, so the button has to keep its own
    // copies. The window is shown here too, so call this once in a test.
    BPictureButton* MakeButton(uint32 behavior)
    {
        BPicture off = Square(kRed, BRect(0, 0, 19, 19));
        BPicture on = Square(kGreen, BRect(0, 0, 19, 19));
        auto* button = new BPictureButton(BRect(10, 10, 29, 29), "button", &off, &on,
            new BMessage('push'), behavior);
        BPicture disabled = Square(kWhite, BRect(0, 0, 19, 19));
        button->SetDisabledOff(&disabled);
        parent->AddChild(button);
        ShowIt();
        return button;
    }
    // The pictures fill the whole 20 x 20 button with one colour each, so a single inner pixel
    // tells which of them is on show.
    rgb_color Shown(BView* button) { return desktop.PixelAt(button, BPoint(5, 5)); }
};

TEST_F(PictureButtonTest, OneStateButtonShowsOnWhilePressedAndInvokesOnRelease)
{
    BPictureButton* button = MakeButton(B_ONE_STATE_BUTTON);
    EXPECT_EQ(Shown(button), kRed);
    // Press() and Release() act where the pointer is, so it has to be moved over the button first.
    desktop.MoveTo(button, BPoint(5, 5));
    desktop.Press();
    EXPECT_EQ(Shown(button), kGreen);
    EXPECT_TRUE(window->Inbox('push').empty());
    desktop.Release();
    EXPECT_EQ(Shown(button), kRed);
    EXPECT_EQ(window->Inbox('push').size(), 1u);
    // A release outside sends nothing.
    desktop.MoveTo(button, BPoint(5, 5));
    desktop.Press();
    // (50, 50) is outside the 20 x 20 button. The off picture returns while the button is still
    // held, and the count stays at 1 after the release.
    desktop.MoveTo(button, BPoint(50, 50));
    EXPECT_EQ(Shown(button), kRed);
    desktop.Release();
    EXPECT_EQ(window->Inbox('push').size(), 1u);
}

TEST_F(PictureButtonTest, TwoStateButtonTogglesOnRelease)
{
    BPictureButton* button = MakeButton(B_TWO_STATE_BUTTON);
    desktop.Click(button, BPoint(5, 5));
    EXPECT_EQ(Shown(button), kGreen);
    EXPECT_EQ(button->Value(), 1);
    desktop.Click(button, BPoint(5, 5));
    EXPECT_EQ(button->Value(), 0);
    // Both clicks send, switching on as well as off; the first message carries the new value 1 and
    // not the old 0.
    EXPECT_EQ(window->Inbox('push').size(), 2u);
    EXPECT_EQ(window->Inbox('push')[0].GetInt32("be:value", -1), 1);
}

TEST_F(PictureButtonTest, DisabledButtonShowsItsDisabledPictureAndIgnoresClicks)
{
    BPictureButton* button = MakeButton(B_ONE_STATE_BUTTON);
    Locked(window, [&] { button->SetEnabled(false); });
    EXPECT_EQ(Shown(button), kWhite);
    desktop.Click(button, BPoint(5, 5));
    EXPECT_TRUE(window->Inbox('push').empty());
}

TEST(BitmapTest, RowsArePaddedAndArchivesRoundTrip)
{
    BBitmap bitmap(BRect(0, 0, 32, 17), B_RGB16);
    ASSERT_EQ(bitmap.InitCheck(), B_OK);
    // 33 pixels of 2 bytes make 66, padded to the next multiple of 4, which is 68. The height is
    // 18 rows, as both edges count.
    EXPECT_EQ(bitmap.BytesPerRow(), 68);
    EXPECT_EQ(bitmap.BitsLength(), 68 * 18);
    static_cast<uint8*>(bitmap.Bits())[5] = 0x5a;
    BMessage archive;
    ASSERT_EQ(bitmap.Archive(&archive), B_OK);
    BBitmap restored(&archive);
    ASSERT_EQ(restored.InitCheck(), B_OK);
    EXPECT_EQ(restored.Bounds(), bitmap.Bounds());
    EXPECT_EQ(restored.ColorSpace(), B_RGB16);
    EXPECT_EQ(static_cast<uint8*>(restored.Bits())[5], 0x5a);
}

TEST(BitmapTest, BadSizesAndArchivesAreRefused)
{
    EXPECT_EQ(BBitmap(BRect(), B_RGB32).InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BBitmap(BRect(0, 0, 99999, 9), B_RGB32).InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BBitmap(BRect(0, 0, 9, 9), B_NO_COLOR_SPACE).InitCheck(), B_BAD_VALUE);
    BMessage truncated;
    truncated.AddRect("_frame", BRect(0, 0, 9, 9));
    truncated.AddInt32("_cspace", B_RGB32);
    // 10 pixels of 4 bytes give 40, so the row length agrees with the frame. Ten rows need 400
    // bytes and the data below has 10, which leaves its length as the reason for refusal.
    truncated.AddInt32("_rowbytes", 40);
    uint8 bytes[10] = {};
    truncated.AddData("_data", B_RAW_TYPE, bytes, sizeof(bytes));
    EXPECT_EQ(BBitmap(&truncated).InitCheck(), B_BAD_VALUE);
    // The constructor reports the failure through InitCheck(), while Instantiate() must hand out
    // no object at all.
    EXPECT_EQ(BBitmap::Instantiate(&truncated), nullptr);
}

TEST(BitmapTest, ImportConvertsBetweenSpaces)
{
    BBitmap source(BRect(0, 0, 3, 0), B_RGBA32);
    uint32* pixels = static_cast<uint32*>(source.Bits());
    // Pure red and green survive the narrower 16-bit channels exactly, as each channel is either
    // empty or full, so the comparison needs no tolerance.
    pixels[0] = 0xffff0000;
    pixels[1] = 0xff00ff00;
    BBitmap target(BRect(0, 0, 3, 0), B_RGB16);
    ASSERT_EQ(target.ImportBits(&source), B_OK);
    TestImage image = TestDesktop::BitmapPixels(&target);
    EXPECT_EQ(image.At(0, 0), kRed);
    EXPECT_EQ(image.At(1, 0), kGreen);
    // Five pixels wide against four: an import neither crops nor stretches.
    BBitmap wrongSize(BRect(0, 0, 4, 0), B_RGB16);
    EXPECT_EQ(wrongSize.ImportBits(&source), B_BAD_VALUE);
}

TEST(BitmapTest, ViewsOnABitmapHaveNoWindowAndGoWithIt)
{
    auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, 9, 9), B_RGB32, true);
    auto* view = new BView(bitmap->Bounds(), "off", 0, 0);
    bitmap->Lock();
    bitmap->AddChild(view);
    EXPECT_TRUE(bitmap->IsLocked());
    // The view is attached and can be found through the bitmap, yet it reports neither a window
    // nor a parent. Code run in such a view must expect null from both.
    EXPECT_EQ(view->Window(), nullptr);
    EXPECT_EQ(view->Parent(), nullptr);
    EXPECT_EQ(bitmap->FindView("off"), view);
    EXPECT_EQ(bitmap->CountChildren(), 1);
    bitmap->Unlock();
    EXPECT_FALSE(bitmap->IsLocked());
    bitmap.reset();   // deletes the view too (checked by the sanitizer build)
}

}   // namespace

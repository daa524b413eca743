/*
 * Builds the two-window scene the button tests run in and supplies their measuring helpers.
 * SetUp() loads the button picture and opens the palette and pattern windows, each filled by a
 * recording parent view; the Add functions then put buttons into those views. Windows run in
 * threads of their own, so views are changed and read inside Locked().
 */
#include "DrumsetTestSupport.h"

#include "App.h"
#include "Bitmap.h"

namespace drumset_test {

Ink ink_of(const TestImage& image, BRect area, int32 minLuminance)
{
    Ink ink;
    float sumX = 0;
    float sumY = 0;
    // Both edges of the area are included, and it is not clipped to the image, so the caller must
    // pass one that fits.
    for (int32 y = static_cast<int32>(area.top); y <= static_cast<int32>(area.bottom); y++)
        for (int32 x = static_cast<int32>(area.left); x <= static_cast<int32>(area.right); x++)
            if (control_test::luminance(image.At(x, y)) >= minLuminance) {
                ink.count++;
                sumX += x;
                sumY += y;
            }
    if (ink.count > 0)
        ink.centre = BPoint(sumX / ink.count, sumY / ink.count);
    return ink;
}

void DrumsetFixture::SetUp()
{
    ControlTest::SetUp();
    std::unique_ptr<BBitmap> face(App::FetchResourceBitmap("button_instr"));
    ASSERT_NE(face, nullptr);
    fFace = ImageOf(face.get());
    paletteWindow = OpenWindow(kPaletteFrame, &palette);
    patternWindow = OpenWindow(kPatternFrame, &row);
}

TargetWindow* DrumsetFixture::OpenWindow(BRect frame, TargetView** parentView)
{
    // Without the first-click flag a press in the inactive window would only activate it, and a
    // drag could not start there straight away.
    auto* shown = new TargetWindow(frame, B_ASYNCHRONOUS_CONTROLS | B_WILL_ACCEPT_FIRST_CLICK);
    auto* view = new TargetView(shown->Bounds(), "parent", make_color(40, 60, 90));
    // The view is in place before Show(), so the window's first drawing already includes it.
    shown->AddChild(view);
    shown->Show();
    EXPECT_TRUE(desktop.WaitIdle());
    windows.push_back(shown);
    *parentView = view;
    return shown;
}

DrumsetButton* DrumsetFixture::AddButton(TargetView* to, BPoint leftTop, int key,
    bool dragOnExit, bool acceptsDrops)
{
    auto* button = new DrumsetButton(kDrumsetButtonBounds.OffsetToCopy(leftTop), key,
        new BMessage(kMsgPlayInstrument), dragOnExit, acceptsDrops);
    AddView(to, button);
    return button;
}

DrumsetButton* DrumsetFixture::AddRowButton(int key, BPoint leftTop)
{
    // A row creates its button with no instrument and then gives it the
    // row's key.
    DrumsetButton* button = AddButton(row, leftTop, 0, false, true);
    // The key has to fit an int8, at most 127.
    Locked(button, [&] { button->SetKey(static_cast<int8>(key)); });
    return button;
}

std::string DrumsetFixture::Label(DrumsetButton* button)
{
    // The text is copied under the lock, so the result stays valid if the button changes later. A
    // null label comes back as "(none)".
    std::string label = "(none)";
    Locked(button, [&] {
        if (button->Label() != nullptr)
            label = button->Label();
    });
    return label;
}

int8 DrumsetFixture::KeyOf(DrumsetButton* button)
{
    int8 key = 0;
    Locked(button, [&] { key = button->Key(); });
    return key;
}

void DrumsetFixture::WriteScreenshot(const TestImage& image, const std::string& name)
{
    std::string path = std::string(TBX_BINARY_DIR) + "/drumsetbuttons-" + name + ".png";
    EXPECT_TRUE(TestDesktop::WritePng(image, path)) << path;
}

void DrumsetFixture::ClearLogs()
{
    palette->log.Clear();
    row->log.Clear();
    paletteWindow->log.Clear();
    patternWindow->log.Clear();
    app->log.Clear();
}

void expect_sound_message(const BMessage& message, int8 key, bool on)
{
    EXPECT_EQ(message.what, kMsgPlayInstrument);
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2) << "\"key\" and \"be:value\", nothing else";
    int8 sentKey = 0;
    EXPECT_EQ(message.FindInt8("key", &sentKey), B_OK);
    EXPECT_EQ(sentKey, key);
    // Starts as the opposite of the expected value, so a failed FindBool() cannot pass the
    // comparison below.
    bool value = !on;
    EXPECT_EQ(message.FindBool("be:value", &value), B_OK) << "a bool";
    EXPECT_EQ(value, on);
}

}   // namespace drumset_test

// The drop field and the instrument buttons on a desktop of scale 2: their
// pictures are the ones drawn for the scale, not enlarged 1x pixels, the
// highlight shades those, and the labels are set at the device's
// resolution.

#include "App.h"
#include "Bitmap.h"
#include "DrumsetDropField.h"
#include "DrumsetTestSupport.h"
#include "ScaleName.h"

using namespace drumset_test;
using control_test::same_rgb;

namespace {

// Aligned scale x scale squares of the area whose pixels are not all alike:
// an image enlarged from 1x has none.
int32 mixed_squares(const TestImage& image, BRect area, int32 scale)
{
    int32 mixed = 0;
    for (int32 y = static_cast<int32>(area.top) * scale; y + scale - 1 <= area.bottom * scale;
         y += scale)
        for (int32 x = static_cast<int32>(area.left) * scale; x + scale - 1 <= area.right * scale;
             x += scale) {
            bool alike = true;
            for (int32 dy = 0; dy < scale && alike; dy++)
                for (int32 dx = 0; dx < scale && alike; dx++)
                    alike = image.At(x + dx, y + dy) == image.At(x, y);
            mixed += alike ? 0 : 1;
        }
    return mixed;
}

class DrumsetAtScaleTest : public DrumsetFixture, public ::testing::WithParamInterface<int32> {
protected:
    int32 DesktopScale() const override { return GetParam(); }

    void SetUp() override
    {
        DrumsetFixture::SetUp();
        picture = App::FetchResourceBitmap("dropfield");
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->HasDensity(GetParam())) << "the pictures of the scale are loaded";
        BRect frame = kDrumsetButtonBounds;
        frame.OffsetTo(16, row->Bounds().bottom - 22);
        field = AddView(row, new DrumsetDropField(frame, "dropfield",
            new BMessage(kMsgDropInstrument), B_FOLLOW_BOTTOM, B_WILL_DRAW));
        ClearLogs();
    }

    int32 Scale() const { return GetParam(); }
    TestImage FieldPixels() { return ViewPixels(field, kDrumsetButtonBounds); }
    TestImage PictureOfTheScale() const { return ImageOf(picture->Density(Scale())); }

    std::unique_ptr<BBitmap> picture;
    DrumsetDropField* field = nullptr;
};

TEST_P(DrumsetAtScaleTest, TheDropFieldShowsThePictureDrawnForTheScale)
{
    const TestImage shown = FieldPixels();
    const TestImage drawn = PictureOfTheScale();
    ASSERT_EQ(shown.width, 98 * Scale());
    ASSERT_EQ(drawn.width, shown.width);
    // Above the text the field is the picture itself, pixel for pixel.
    for (int32 y = 0; y < 4 * Scale(); y++)
        for (int32 x = 0; x < shown.width; x++)
            ASSERT_TRUE(same_rgb(shown.At(x, y), drawn.At(x, y))) << x << "," << y;
    WriteScreenshot(desktop.WindowPixels(patternWindow), "dropfield-" + std::to_string(Scale()) + "x");
}

TEST_P(DrumsetAtScaleTest, TheHighlightShadesThePictureOfTheScale)
{
    DrumsetButton* source = AddPaletteButton(36);
    desktop.MoveTo(source, BPoint(40, 8));
    desktop.Press();
    desktop.MoveTo(source, BPoint(40, 30));
    ASSERT_TRUE(desktop.IsDragging());
    desktop.MoveSmoothly(TestDesktop::ToScreen(field, BPoint(50, 9)), 3);
    const TestImage lit = FieldPixels();
    const TestImage drawn = PictureOfTheScale();
    const int32 s = Scale();
    for (int32 x = 0; x < lit.width; x++)
        EXPECT_TRUE(same_rgb(lit.At(x, 0), drawn.At(x, 0))) << "border untouched at " << x;
    // The shade covers the inside, to the device pixel next to the border.
    for (int32 x = s; x < 97 * s; x++) {
        rgb_color expected = blend(drawn.At(x, 2 * s), make_color(0, 0, 0), 80);
        EXPECT_TRUE(near(lit.At(x, 2 * s), expected)) << x << ": " << describe(lit.At(x, 2 * s));
    }
    desktop.MoveTo(row, BPoint(200, 40));
    desktop.MoveTo(BPoint(700, 600));
    desktop.Release();
}

TEST_P(DrumsetAtScaleTest, LabelsAreSetAtTheDeviceResolution)
{
    DrumsetButton* button = AddPaletteButton(36);
    const TestImage label = ButtonPixels(button);
    const TestImage dropField = FieldPixels();
    if (Scale() == 1)
        GTEST_SKIP() << "at scale 1 the device's pixels are the logical ones";
    // Glyph edges fall inside the logical pixels: a label enlarged from 1x
    // would show none of them.
    EXPECT_GT(mixed_squares(label, BRect(2, 2, 95, 15), Scale()), 30);
    EXPECT_GT(mixed_squares(dropField, BRect(2, 2, 95, 15), Scale()), 30);
}

INSTANTIATE_TEST_SUITE_P(Scales, DrumsetAtScaleTest, ::testing::Values(1, 2, 3), ScaleName);

}   // namespace

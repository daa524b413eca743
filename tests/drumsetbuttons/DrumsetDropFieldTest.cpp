/*
 * Drives a DrumsetDropField with a simulated pointer and checks its pixels and the messages its
 * parent view receives. SetUp() puts the field into the pattern window, keeps its resting look in
 * `normal` and empties the logs, so that a test compares against that look and sees only its own
 * messages. A drag begins in the palette window, on an instrument button or on a DragSource with a
 * message the test chose, and MoveOverField() carries it over the field. Expected colours are
 * computed from the field's resource picture, not from stored screenshots.
 */
#include <algorithm>

#include "App.h"
#include "Bitmap.h"
#include "DrumsetDropField.h"
#include "DrumsetTestSupport.h"

using namespace drumset_test;
using control_test::same_rgb;

namespace {

constexpr int32 kTextInk = 150;
const BRect kTextArea(2, 2, 95, 15);
// The ends of the scale on which share() reads the normal text: the low colour counts as 0, the
// high one as 1.
constexpr rgb_color kTextLow = {66, 99, 132, 255};
constexpr rgb_color kTextHigh = {210, 220, 230, 255};

// Where a colour lies between two others, by luminance: 0 at `from`, 1 at `to`.
float share(rgb_color colour, rgb_color from, rgb_color to)
{
    // The ends must differ in luminance, since the span is the divisor. With ends at 100 and 200 a
    // colour at 125 gives 0.25, and one at 90 is clamped to 0.
    float span = control_test::luminance(to) - control_test::luminance(from);
    float part = (control_test::luminance(colour) - control_test::luminance(from)) / span;
    return std::clamp(part, 0.0f, 1.0f);
}

struct Coverage {
    float total = 0;
    BPoint centre;
};

// The sum and the weighted centre of a coverage over the field's inside.
template <class Weight>
Coverage coverage_of(const TestImage& image, Weight weight)
{
    Coverage coverage;
    float sumX = 0;
    float sumY = 0;
    // The outermost ring of pixels is left out. The border keeps its picture colours when lit, so
    // measured against the shaded picture it would count as text.
    for (int32 y = 1; y < image.height - 1; y++)
        for (int32 x = 1; x < image.width - 1; x++) {
            float w = weight(x, y);
            coverage.total += w;
            sumX += w * x;
            sumY += w * y;
        }
    if (coverage.total > 0)
        coverage.centre = BPoint(sumX / coverage.total, sumY / coverage.total);
    return coverage;
}

class DrumsetDropFieldTest : public DrumsetFixture {
protected:
    void SetUp() override
    {
        DrumsetFixture::SetUp();
        std::unique_ptr<BBitmap> picture(App::FetchResourceBitmap("dropfield"));
        ASSERT_NE(picture, nullptr);
        fieldPicture = ImageOf(picture.get());
        // Where the pattern main view puts it: bottom left.
        BRect frame = kDrumsetButtonBounds;
        // The pattern window is 140 pixels high, so its parent view ends at 139 and the field's
        // top lands at 117.
        frame.OffsetTo(16, row->Bounds().bottom - 22);
        field = AddView(row, new DrumsetDropField(frame, "dropfield",
            new BMessage(kMsgDropInstrument), B_FOLLOW_BOTTOM, B_WILL_DRAW));
        normal = FieldPixels();
        ClearLogs();
    }

    TestImage FieldPixels() { return ViewPixels(field, kDrumsetButtonBounds); }

    // Presses on a palette button and carries its instrument out of it.
    void StartInstrumentDrag(DrumsetButton* source)
    {
        // The press lands inside the button and the move to y = 30 ends below it. Palette buttons
        // are made with dragOnExit set, so leaving the button starts the drag.
        desktop.MoveTo(source, BPoint(40, 8));
        desktop.Press();
        desktop.MoveTo(source, BPoint(40, 30));
        ASSERT_TRUE(desktop.IsDragging());
    }

    // Starts a drag of the message from a source of its own, which it
    // answers; the caller removes it.
    DragSource* StartDragOf(const BMessage& message)
    {
        auto* source = AddView(palette, new DragSource(BRect(200, 20, 219, 39), message));
        // The source starts its drag at the first move after a press, so one pixel is enough.
        desktop.MoveTo(source, BPoint(5, 5));
        desktop.Press();
        desktop.MoveTo(source, BPoint(6, 6));
        EXPECT_TRUE(desktop.IsDragging());
        return source;
    }

    void MoveOverField() { desktop.MoveSmoothly(TestDesktop::ToScreen(field, BPoint(50, 9)), 3); }

    DrumsetDropField* field = nullptr;
    TestImage fieldPicture;
    TestImage normal;
};

TEST_F(DrumsetDropFieldTest, ShowsThePictureWithItsText)
{
    // Above the text the field is the picture itself.
    for (int32 y = 0; y <= 3; y++)
        for (int32 x = 0; x <= 97; x++)
            ASSERT_TRUE(same_rgb(normal.At(x, y), fieldPicture.At(x, y))) << x << "," << y;
    Ink text = ink_of(normal, kTextArea, kTextInk);
    EXPECT_GT(text.count, 40);
    EXPECT_NEAR(text.centre.y, 9, 1.5) << "on the baseline at 12";
    WriteScreenshot(desktop.WindowPixels(patternWindow), "dropfield");
}

TEST_F(DrumsetDropFieldTest, DarkensUnderADraggedInstrumentAndRecovers)
{
    DrumsetButton* source = AddPaletteButton(36);
    StartInstrumentDrag(source);
    MoveOverField();
    TestImage lit = FieldPixels();
    WriteScreenshot(lit, "dropfield-lit");
    for (int32 x = 0; x <= 97; x++)
        EXPECT_TRUE(same_rgb(lit.At(x, 0), fieldPicture.At(x, 0))) << "border untouched at " << x;
    // Row 2 lies above the text in both looks and shows the bare shade. Columns 0 and 97 belong to
    // the border and are left out.
    for (int32 x = 1; x <= 96; x++) {
        rgb_color expected = blend(fieldPicture.At(x, 2), make_color(0, 0, 0), 80);
        EXPECT_TRUE(near(lit.At(x, 2), expected)) << x << ": " << describe(lit.At(x, 2));
    }
    // The text, as the glyph coverage each look shows: drawn in copy mode
    // over its low colour when normal, blended white over the shade when
    // lit. Its centre lies one pixel further right and down when lit.
    Coverage before = coverage_of(normal, [&](int32 x, int32 y) {
        // A pixel equal to the picture has no text on it, but its colour could still lie between
        // the two text colours and count as partial coverage.
        if (same_rgb(normal.At(x, y), fieldPicture.At(x, y)))
            return 0.0f;
        return share(normal.At(x, y), kTextLow, kTextHigh);
    });
    Coverage after = coverage_of(lit, [&](int32 x, int32 y) {
        rgb_color shaded = blend(fieldPicture.At(x, y), make_color(0, 0, 0), 80);
        return share(lit.At(x, y), shaded, make_color(255, 255, 255));
    });
    EXPECT_GT(before.total, 40);
    // Both looks draw the same glyphs, so the sums may differ by 5 percent at most.
    EXPECT_NEAR(after.total, before.total, before.total * 0.05);
    EXPECT_NEAR(after.centre.x - before.centre.x, 1, 0.1) << "the text moves right";
    EXPECT_NEAR(after.centre.y - before.centre.y, 1, 0.1) << "and down";

    desktop.MoveTo(field, BPoint(80, 12));
    EXPECT_EQ(FieldPixels().pixels, lit.pixels);
    desktop.MoveTo(row, BPoint(200, 40));
    EXPECT_EQ(FieldPixels().pixels, normal.pixels) << "dragged away";
    desktop.MoveTo(BPoint(700, 600));   // dropped on no window
    desktop.Release();
    EXPECT_TRUE(row->log.Messages().empty());
}

TEST_F(DrumsetDropFieldTest, LightsGoOutWhenTheDragJumpsAwayInOneMove)
{
    DrumsetButton* rowButton = AddRowButton(42);
    TestImage rowNormal = ButtonPixels(rowButton);
    DrumsetButton* source = AddPaletteButton(36);
    StartInstrumentDrag(source);
    const BPoint offEveryWindow(900, 700);

    MoveOverField();
    ASSERT_NE(FieldPixels().pixels, normal.pixels);
    // A single move, with no step in between over the rest of the pattern window that could put
    // the light out.
    desktop.MoveTo(offEveryWindow);
    EXPECT_EQ(FieldPixels().pixels, normal.pixels) << "out of the window at once";

    desktop.MoveSmoothly(TestDesktop::ToScreen(rowButton, BPoint(50, 9)), 3);
    ASSERT_NE(ButtonPixels(rowButton).pixels, rowNormal.pixels);
    desktop.MoveTo(offEveryWindow);
    EXPECT_EQ(ButtonPixels(rowButton).pixels, rowNormal.pixels) << "out of the window at once";

    desktop.MoveSmoothly(TestDesktop::ToScreen(rowButton, BPoint(50, 9)), 3);
    // A jump between two drop targets of the same window: one has to go back to normal while the
    // other lights up.
    desktop.MoveTo(field, BPoint(50, 9));
    EXPECT_EQ(ButtonPixels(rowButton).pixels, rowNormal.pixels) << "straight onto the field";
    EXPECT_NE(FieldPixels().pixels, normal.pixels);
    desktop.MoveTo(source, BPoint(40, 8));
    EXPECT_EQ(FieldPixels().pixels, normal.pixels) << "straight into the other window";
    // The palette button under the pointer was made without acceptsDrops, and the row must hear
    // nothing of the drop.
    desktop.Release();
    EXPECT_TRUE(row->log.Messages().empty());
}

TEST_F(DrumsetDropFieldTest, ADroppedInstrumentAsksForARowOfItsKey)
{
    DrumsetButton* source = AddPaletteButton(36);
    StartInstrumentDrag(source);
    MoveOverField();
    desktop.Release();
    std::vector<BMessage> sent = row->log.Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].what, kMsgDropInstrument);
    type_code type = 0;
    // The type is checked on its own because GetInt32() gives its default for a field of another
    // type.
    ASSERT_EQ(sent[0].GetInfo("be:value", &type), B_OK);
    EXPECT_EQ(type, B_INT32_TYPE);
    EXPECT_EQ(sent[0].GetInt32("be:value", 0), 36);
    void* sender = nullptr;
    EXPECT_EQ(sent[0].FindPointer("source", &sender), B_OK) << "the control's own fields";
    EXPECT_EQ(sender, field);
    EXPECT_TRUE(sent[0].HasInt64("when"));
    EXPECT_EQ(FieldPixels().pixels, normal.pixels) << "back to normal";
    // Starts at -1 so that a read that did not happen cannot pass for 0. The key travels in the
    // message and is not kept as the control's value.
    int32 value = -1;
    Locked(field, [&] { value = field->Value(); });
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(patternWindow->log.Messages().empty());
}

TEST_F(DrumsetDropFieldTest, EveryInstrumentOfTheTableMakesItsRow)
{
    for (int key : {27, 42, 86}) {
        SCOPED_TRACE(key);
        ClearLogs();
        DrumsetButton* source = AddPaletteButton(key, BPoint(20, 60));
        StartInstrumentDrag(source);
        MoveOverField();
        desktop.Release();
        std::vector<BMessage> sent = row->log.Messages();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].GetInt32("be:value", 0), key);
        // The next round puts its button at the same place, so this one has to go first, with the
        // window locked while its view tree changes.
        Locked(source, [&] {
            source->RemoveSelf();
            delete source;
        });
    }
}

TEST_F(DrumsetDropFieldTest, OtherDragsAndBrokenInstrumentsAreLetFall)
{
    struct Case {
        const char* what;
        BMessage dragged;
        bool lights;
    };
    BMessage pattern(kMsgDragPattern);
    pattern.AddInt32("source", 4);
    pattern.AddInt8("key", 36);
    // The message code alone decides whether the field lights; the key is judged at the drop. So
    // these four messages light it, yet none of them makes it send anything. The table ends at 87,
    // which puts 100 beyond it.
    BMessage keyless(kMsgInstrument);
    BMessage wrongType(kMsgInstrument);
    wrongType.AddInt32("key", 36);
    BMessage noInstrument(kMsgInstrument);
    noInstrument.AddInt8("key", 0);
    BMessage outOfRange(kMsgInstrument);
    outOfRange.AddInt8("key", 100);
    const Case cases[] = {
        {"a pattern number", pattern, false},
        {"an instrument without a key", keyless, true},
        {"a key of the wrong type", wrongType, true},
        {"key 0, no instrument", noInstrument, true},
        {"a key beyond the table", outOfRange, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DragSource* source = StartDragOf(c.dragged);
        MoveOverField();
        if (c.lights)
            EXPECT_NE(FieldPixels().pixels, normal.pixels);
        else
            EXPECT_EQ(FieldPixels().pixels, normal.pixels);
        desktop.Release();
        EXPECT_TRUE(row->log.Messages().empty());
        EXPECT_EQ(FieldPixels().pixels, normal.pixels);
        Locked(source, [&] {
            source->RemoveSelf();
            delete source;
        });
    }
}

TEST_F(DrumsetDropFieldTest, ThePlainPointerChangesNothing)
{
    desktop.MoveTo(row, BPoint(5, 5));
    // With no message dragged, neither passing over the field nor a click on it may light it or
    // send anything.
    MoveOverField();
    EXPECT_EQ(FieldPixels().pixels, normal.pixels);
    desktop.Click(field, BPoint(50, 9));
    desktop.MoveTo(row, BPoint(200, 40));
    EXPECT_EQ(FieldPixels().pixels, normal.pixels);
    EXPECT_TRUE(row->log.Messages().empty());
}

TEST_F(DrumsetDropFieldTest, StaysAtTheBottomLeftWhenTheViewGrows)
{
    BRect before;
    BRect after;
    Locked(row, [&] {
        before = field->Frame();
        row->ResizeBy(0, 19);
    });
    Locked(row, [&] { after = field->Frame(); });
    // The field's top goes from 117 to 136 while its left edge stays at 16.
    EXPECT_EQ(after, before.OffsetByCopy(0, 19));
}

}   // namespace

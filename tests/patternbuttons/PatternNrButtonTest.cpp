/*
 * Drives a simulated pointer over a row of twelve numbered buttons and checks three things: the
 * pixels shown, the row's value and the messages its window logs. The row starts disabled, so
 * tests enable it before they select or drag. A press followed by a move turns the selected number
 * into a drag. Dropped on another number it becomes a copy request, after a question if that
 * pattern has notes; dropped on a trash target, it brings back a reply that the trash button turns
 * into a question. The window's log accumulates, so tests clear it before counting what a step
 * sent.
 */
#include <string>

#include "AppDefs.h"
#include "Button.h"
#include "MessageCodes.h"
#include "Messenger.h"
#include "PatternButtonsSupport.h"
#include "PatternNrButton.h"
#include "PatternTrashButton.h"

using namespace patternbuttons_test;

namespace {

// The places the Pattern window's toolbar gives the row and the can.
const BPoint kRowPlace(250, 4);
// The row covers x 250 to 452 here, as its frame runs from 0 to 202, so the can at 456 stays clear
// of it and a drop on one cannot land on the other.
const BPoint kTrashPlace(456, 4);
constexpr rgb_color kHoverFrame = {30, 30, 30, 150};
constexpr rgb_color kHoverFill = {128, 128, 128, 90};

// Numbers count from 1 and buttons repeat every 17 pixels: button 4 with the default offset gives
// x 17 * 3 + 8 = 59, y 9, in the row's coordinates.
BPoint button_point(int32 number, BPoint inButton = BPoint(8, 9))
{
    return BPoint(17 * (number - 1) + inButton.x, inButton.y);
}

// The row and the can are held as plain pointers and not deleted here, because a view added to a
// window's view tree belongs to that tree.
class PatternNrButtonTest : public PatternButtonsTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first; the window must then exist before the row can be added to
        // its toolbar.
        PatternButtonsTest::SetUp();
        ShowWindow(BRect(60, 80, 60 + 643, 80 + 27));
        // Twelve buttons of 16 pixels with eleven gaps of one make 203 pixels, hence the right
        // edge at 202.
        row = new PatternNrButton(BRect(0, 0, 202, 17), new BMessage(kMsgPatternNumber));
        row->MoveTo(kRowPlace);
        AddToToolbar(row);
        // Button n has its pictures at index n - 1, in both arrays.
        for (int32 n = 1; n <= 12; n++) {
            normal[n - 1] = Picture((std::to_string(n) + "_normal").c_str());
            active[n - 1] = Picture((std::to_string(n) + "_active").c_str());
        }
    }

    // Also disables the row when given false. The change is made with the row locked, since its
    // window runs in a thread of its own.
    void Enable(bool enabled = true)
    {
        Locked(row, [&] { row->SetEnabled(enabled); });
    }

    void AddTrash()
    {
        trash = new PatternTrashButton(BRect(0, 0, 19, 20), new BMessage(kMsgTrashPattern));
        trash->MoveTo(kTrashPlace);
        AddToToolbar(trash);
        // The can is enabled straight away, so a test where no question appears cannot owe that to
        // a disabled can.
        Locked(trash, [&] { trash->SetEnabled(true); });
    }

    int32 Value()
    {
        // Starting from -1, which no test expects as a value, keeps a read that did not happen
        // from passing for "none selected", which is 0.
        int32 value = -1;
        Locked(row, [&] { value = row->Value(); });
        return value;
    }

    // "active", "normal" or a description of what button n shows instead.
    std::string Face(int32 number)
    {
        // Takes a fresh capture per call, so the result reflects the row as it is now, not as it
        // was at an earlier check.
        TestImage image = ViewPixels(row, row->Bounds());
        std::string mismatch;
        if (shows_picture(image, 17 * (number - 1), 0, active[number - 1], kToolbarColor))
            return "active";
        // Only this second comparison records a mismatch, so the text returned for a highlighted
        // or damaged button tells how it differs from the plain picture, not from the active one.
        if (shows_picture(image, 17 * (number - 1), 0, normal[number - 1], kToolbarColor, &mismatch))
            return "normal";
        return "neither: " + mismatch;
    }

    // Expects button `selected` active (0: none) and every other one plain.
    void ExpectFaces(int32 selected, const char* when)
    {
        // Numbers start at 1, so a selection of 0 matches none and all twelve must look plain.
        for (int32 n = 1; n <= 12; n++)
            EXPECT_EQ(Face(n), n == selected ? "active" : "normal") << "button " << n << " " << when;
    }

    // The messages of the program that reached the window.
    std::vector<BMessage> Sent() { return window->log.Messages(); }

    // Leaves the mouse button down: the next move may start a drag, and the caller has to release.
    void PressOn(int32 number)
    {
        desktop.MoveTo(row, button_point(number));
        desktop.Press();
    }

    // Takes a part counted from 0, while the row's numbers count from 1. Part 2 puts its note at 2
    // * 256 + 7 = 519, which lies in pattern 3.
    void GiveNotesTo(int32 part)
    {
        SongLocker lock(*song);
        // A failed ASSERT leaves only this helper; the calling test goes on, though it is marked
        // as failed.
        ASSERT_GE(song->fPattern->AddPatternRow(MakeRowRecord(38, 100, {{part * 256 + 7, 1}}), -1), 0);
    }

    PatternNrButton* row = nullptr;
    PatternTrashButton* trash = nullptr;
    TestImage normal[12];
    TestImage active[12];
};

TEST_F(PatternNrButtonTest, StartsDisabledShowingOnlyPlainNumbers)
{
    // The value is 1 from the start even though no button looks active: disabling hides the
    // selection without clearing it.
    EXPECT_EQ(Value(), 1);
    ExpectFaces(0, "while disabled");
    desktop.Click(row, button_point(4));
    desktop.MoveTo(row, button_point(4));
    desktop.Press();
    // Two pixels right and one down from the press, more than the single pixel that starts a drag
    // on an enabled row.
    desktop.MoveTo(row, button_point(4, BPoint(10, 10)));
    EXPECT_FALSE(desktop.IsDragging()) << "a disabled row starts no drag";
    desktop.Release();
    EXPECT_EQ(Value(), 1);
    // The log has not been cleared since the window opened, so this covers the row's construction
    // as well as the clicks.
    EXPECT_TRUE(Sent().empty()) << "neither the construction nor the clicks sent anything";

    Enable();
    ExpectFaces(1, "once enabled");
    Screenshot(window, "row-enabled");
    Enable(false);
    ExpectFaces(0, "disabled again, keeping its selection");
    EXPECT_EQ(Value(), 1);
}

TEST_F(PatternNrButtonTest, AClickSelectsTheNumberUnderThePointerAndSendsItOnce)
{
    Enable();
    struct Case {
        float x;
        int32 number;
    };
    // Each button is 16 pixels wide; the gap after it counts to it.
    const Case cases[] = {{0, 1}, {17, 2}, {16, 1}, {15, 1}, {33, 2}, {34, 3}, {100, 6},
        {186, 11}, {187, 12}, {202, 12}, {120, 8}};
    // Tracks the number the row should hold before the next click. The order of the cases matters:
    // x 0, 15 and 202 hit the number already selected and must stay silent, while the others
    // change it.
    int32 selected = 1;
    for (const Case& c : cases) {
        window->log.Clear();
        desktop.Click(row, BPoint(c.x, 9));
        std::vector<BMessage> sent = Sent();
        if (c.number == selected) {
            EXPECT_TRUE(sent.empty()) << "x " << c.x << ": the number was selected already";
        } else {
            // Stops the test here if the count is wrong, because the lines below index the first
            // message.
            ASSERT_EQ(sent.size(), 1u) << "x " << c.x;
            EXPECT_EQ(sent[0].what, kMsgPatternNumber);
            EXPECT_EQ(sent[0].GetInt32("be:value", -1), c.number) << "x " << c.x;
            EXPECT_EQ(sent[0].GetPointer("source", nullptr), static_cast<void*>(row));
        }
        selected = c.number;
        EXPECT_EQ(Value(), c.number);
        ExpectFaces(c.number, ("after the click at x " + std::to_string(int(c.x))).c_str());
    }
    // These two logs are not cleared in the loop, so they show that no click of the whole series
    // reached the toolbar or the application.
    EXPECT_TRUE(toolbar->log.Messages().empty());
    EXPECT_TRUE(app->log.Messages().empty());
}

TEST_F(PatternNrButtonTest, SetValueSendsEveryChangeButADisabledRowKeepsItsSelection)
{
    struct Step {
        bool enabled;
        int32 value;
        int32 expected;   // the value afterwards
        bool sends;
    };
    // Each step starts from the value the previous one left, so the rows cannot be reordered
    // freely. The value 0 is what lets the disabled row accept 9; with 9 selected, the disabled
    // row then refuses 2.
    const Step steps[] = {
        {true, 5, 5, true},
        {true, 5, 5, false},     // no change
        {false, 7, 5, false},    // disabled keeps 5
        {false, 0, 5, false},
        {true, 13, 5, false},    // no such number
        {true, -1, 5, false},
        {true, 0, 0, true},      // none selected
        {false, 9, 9, true},     // a disabled row without a selection takes one
        {false, 2, 9, false},
        {true, 12, 12, true},
    };
    for (const Step& step : steps) {
        window->log.Clear();
        // Enabling and setting happen under one lock and after the log is cleared, so a message
        // sent by the enabling alone would also break the expected count.
        Locked(row, [&] {
            row->SetEnabled(step.enabled);
            row->SetValue(step.value);
        });
        EXPECT_EQ(Value(), step.expected) << "SetValue(" << step.value << ")";
        std::vector<BMessage> sent = Sent();
        ASSERT_EQ(sent.size(), step.sends ? 1u : 0u) << "SetValue(" << step.value << ")";
        if (step.sends) {
            EXPECT_EQ(sent[0].what, kMsgPatternNumber);
            EXPECT_EQ(sent[0].GetInt32("be:value", -1), step.expected);
        }
    }
    ExpectFaces(12, "after the last step");
}

TEST_F(PatternNrButtonTest, TheFirstMoveAfterAPressStartsADragOfTheSelectedNumber)
{
    Enable();
    desktop.Click(row, button_point(3));
    // Drops the message of the selecting click, so that the final check can demand an empty log.
    window->log.Clear();
    // Button 3 starts at x 34, so the press lies 5 pixels into it and the move to 40 makes that 6.
    // The image offset expected below is 6, so it is taken from the point of the first move, not
    // from the press.
    desktop.MoveTo(row, BPoint(39, 6));
    desktop.Press();
    EXPECT_FALSE(desktop.IsDragging());
    desktop.MoveTo(row, BPoint(40, 6));
    ASSERT_TRUE(desktop.IsDragging()) << "one pixel is enough";

    // The pointer holds the image where it held the selected button; seen
    // over the plain toolbar, it must start 6 pixels left of and above it.
    desktop.MoveTo(toolbar, BPoint(90, 10));
    BPoint leftTop = TestDesktop::ToScreen(toolbar, BPoint(84, 4));
    TestImage screen = desktop.ScreenPixels(BRect(leftTop.x, leftTop.y, leftTop.x + 16, leftTop.y + 18));
    // The same 17 by 19 pixels without the drag image, which gives the background that every
    // expected colour is blended over.
    TestImage under = ViewPixels(toolbar, BRect(84, 4, 100, 22));
    WriteZoomed(screen, 12, "drag-image");
    const TestImage& number = active[2];
    struct Pixel {
        int32 x, y;
        rgb_color color;   // alpha: how much of it covers what lies under
        const char* what;
    };
    const rgb_color clear = {0, 0, 0, 0};
    const rgb_color black30 = {0, 0, 0, 30};
    const rgb_color black10 = {0, 0, 0, 10};
    // Replaces the picture's own alpha instead of scaling it, so the number counts for 150/255 and
    // the toolbar for the remaining 105/255.
    auto numberAt = [&](int32 x, int32 y) {
        rgb_color c = number.At(x, y);
        c.alpha = 150;
        return c;
    };
    const Pixel pixels[] = {
        {7, 8, numberAt(7, 8), "the number, at 150/255"},
        {1, 1, numberAt(1, 1), "inside the rounded corner"},
        {14, 8, numberAt(14, 8), "the number's last column kept"},
        {7, 16, numberAt(7, 16), "the number's last row kept"},
        {0, 0, clear, "cut top-left corner"},
        {14, 0, clear, "cut top-right corner"},
        {0, 16, clear, "cut bottom-left corner"},
        {15, 2, clear, "the number's last column, cut above the shadow"},
        {2, 17, clear, "the number's last row, cut left of the shadow"},
        {13, 16, black30, "inner shadow's diagonal"},
        {14, 16, black10, "outer shadow's diagonal"},
        {15, 8, black30, "inner shadow, right"},
        {8, 17, black30, "inner shadow, bottom"},
        {16, 8, black10, "outer shadow, right"},
        {8, 18, black10, "outer shadow, bottom"},
        {15, 17, black10, "outer shadow's corner"},
        {16, 0, clear, "beyond the shadow, top right"},
        {0, 18, clear, "beyond the shadow, bottom left"},
    };
    // Over the toolbar's red of 196 the inner shadow gives about 173 and the outer one about 188,
    // so a tolerance of 2 still tells both from each other and from an uncovered pixel.
    for (const Pixel& p : pixels) {
        rgb_color expected = blend(under.At(p.x, p.y), p.color);
        EXPECT_TRUE(near_rgb(screen.At(p.x, p.y), expected, 2))
            << p.what << " at (" << p.x << ", " << p.y << "): " << describe(screen.At(p.x, p.y))
            << " instead of " << describe(expected);
    }

    // Dropped on the toolbar, the message is what every target reads.
    desktop.MoveTo(toolbar, BPoint(100, 20));
    desktop.Release();
    EXPECT_FALSE(desktop.IsDragging());
    std::vector<BMessage> drops = toolbar->log.Messages();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].what, kMsgDragPattern);
    EXPECT_TRUE(drops[0].WasDropped());
    std::vector<std::string> names = field_names(drops[0]);
    // Only the first two names and their order are fixed here; further fields are tolerated.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "source");
    EXPECT_EQ(names[1], "be:actions");
    EXPECT_EQ(drops[0].GetInt32("source", 0), 3);
    EXPECT_EQ(drops[0].GetInt32("be:actions", 0), static_cast<int32>(B_TRASH_TARGET));
    // The dragged message names no destination. That field appears once a number of the row takes
    // the drop.
    EXPECT_FALSE(drops[0].HasInt32("destination"));
    EXPECT_TRUE(Sent().empty());
    ExpectFaces(3, "after the drag");
}

TEST_F(PatternNrButtonTest, TheNumberUnderTheDragIsHighlightedButNotTheDraggedOne)
{
    Enable();
    desktop.Click(row, button_point(3));
    PressOn(3);
    desktop.MoveSmoothly(TestDesktop::ToScreen(row, button_point(7)), 6);
    ASSERT_TRUE(desktop.IsDragging());

    TestImage image = ViewPixels(row, row->Bounds());
    WriteZoomed(image, 6, "row-highlight");
    const TestImage& seven = normal[6];
    int32 left = 17 * 6;
    EXPECT_TRUE(near_rgb(image.At(left + 8, 9), blend(seven.At(8, 9), kHoverFill), 2))
        << "inside: " << describe(image.At(left + 8, 9));
    // The blends are nested in drawing order: the frame goes over the picture first, then the fill
    // covers frame and inside alike. Swapping them would give another colour.
    EXPECT_TRUE(near_rgb(image.At(left, 9), blend(blend(seven.At(0, 9), kHoverFrame), kHoverFill), 2))
        << "the frame: " << describe(image.At(left, 9));
    EXPECT_TRUE(near_rgb(image.At(left + 15, 9),
        blend(blend(seven.At(15, 9), kHoverFrame), kHoverFill), 2))
        << "the frame's right edge: " << describe(image.At(left + 15, 9));
    // With a tolerance of 0 even a faint tint on the corner would fail.
    EXPECT_TRUE(near_rgb(image.At(left, 0), seven.At(0, 0), 0)) << "rounded corner left alone";
    EXPECT_EQ(Face(3), "active");
    // Leaves out 3, which is active, and 7, whose highlight matches neither picture.
    for (int32 n : {1, 2, 4, 5, 6, 8, 9, 10, 11, 12})
        EXPECT_EQ(Face(n), "normal") << n;

    desktop.MoveTo(row, button_point(8));
    EXPECT_EQ(Face(7), "normal") << "the highlight left with the pointer";
    EXPECT_TRUE(near_rgb(ViewPixels(row, row->Bounds()).At(17 * 7 + 8, 9),
        blend(normal[7].At(8, 9), kHoverFill), 2));

    desktop.MoveTo(row, button_point(3, BPoint(4, 4)));
    ExpectFaces(3, "over the dragged number itself");

    // Puts a highlight on 10 first, so that leaving the row has something to remove. The next
    // point is x 150 in the row's terms, within its width, and only its y, past the row's last
    // line at 21, is outside.
    desktop.MoveTo(row, button_point(10));
    desktop.MoveTo(toolbar, BPoint(400, 24));   // below the row
    ExpectFaces(3, "off the row");
    desktop.MoveTo(row, button_point(9));
    EXPECT_TRUE(near_rgb(ViewPixels(row, row->Bounds()).At(17 * 8 + 8, 9),
        blend(normal[8].At(8, 9), kHoverFill), 2))
        << "the highlight comes back with the pointer";

    desktop.MoveTo(toolbar, BPoint(100, 20));
    desktop.Release();
    ExpectFaces(3, "after the drop elsewhere");
    // The log was not cleared after the click in this test, so exactly one message is right.
    EXPECT_TRUE(Sent().size() == 1u && Sent()[0].what == kMsgPatternNumber)
        << "only the click's selection reached the window";
}

TEST_F(PatternNrButtonTest, DroppingTheNumberOnItselfDoesNothing)
{
    Enable();
    desktop.Click(row, button_point(3));
    window->log.Clear();
    PressOn(3);
    // Goes to another number before returning, so the drop on 3 ends a real drag and not a mere
    // click.
    desktop.MoveSmoothly(TestDesktop::ToScreen(row, button_point(5)), 3);
    desktop.MoveSmoothly(TestDesktop::ToScreen(row, button_point(3, BPoint(3, 3))), 3);
    desktop.Release();
    EXPECT_TRUE(NoAlert());
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(toolbar->log.Messages().empty()) << "the drop is not passed on";
    ExpectFaces(3, "after the drop");
}

TEST_F(PatternNrButtonTest, DroppingOnAnEmptyPatternCopiesWithoutAsking)
{
    // Notes in the source alone must not raise the question; only the destination's contents
    // count.
    GiveNotesTo(2);   // pattern 3 has notes, pattern 5 none
    Enable();
    desktop.Click(row, button_point(3));
    window->log.Clear();
    desktop.Drag(row, button_point(3), row, button_point(5), 5);
    EXPECT_TRUE(NoAlert());
    std::vector<BMessage> sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << "exactly one copy request";
    EXPECT_EQ(sent[0].what, kMsgDragPattern);
    EXPECT_EQ(sent[0].GetInt32("source", 0), 3);
    EXPECT_EQ(sent[0].GetInt32("destination", 0), 5);
    EXPECT_EQ(sent[0].GetInt32("be:actions", 0), static_cast<int32>(B_TRASH_TARGET));
    std::vector<std::string> names = field_names(sent[0]);
    // The count is exact here: the request is the dragged message's two fields with the
    // destination added last.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2], "destination");
    EXPECT_TRUE(toolbar->log.Messages().empty());
    ExpectFaces(3, "after the drop: the window selects the copy, not the row");
}

TEST_F(PatternNrButtonTest, DroppingOnAPatternWithNotesAsksBeforeOverwriting)
{
    // Part 4 puts the note at 4 * 256 + 7 = 1031, inside pattern 5, the destination of both drags.
    GiveNotesTo(4);   // pattern 5
    Enable();
    desktop.Click(row, button_point(3));
    struct Case {
        int32 answer;
        const char* label;
        bool copies;
    };
    // The window only logs the request and copies nothing, so both rounds meet the same song and
    // the question has to come again.
    const Case cases[] = {{1, "Don't overwrite!", false}, {0, "What shalls?", true}};
    for (const Case& c : cases) {
        window->log.Clear();
        desktop.Drag(row, button_point(3), row, button_point(5), 5);
        BAlert* alert = WaitForAlert();
        ASSERT_NE(alert, nullptr) << c.label;
        EXPECT_STREQ(alert->Text(), "This part already contains data!");
        EXPECT_STREQ(alert->Title(), "");
        EXPECT_EQ(alert->AlertType(), B_INFO_ALERT);
        ASSERT_EQ(alert->CountButtons(), 2);
        EXPECT_STREQ(alert->ButtonAt(0)->Label(), "What shalls?");
        EXPECT_STREQ(alert->ButtonAt(1)->Label(), "Don't overwrite!");
        // Has to be read while the alert is still up; after the answer an early copy could not be
        // told from a permitted one.
        EXPECT_TRUE(Sent().empty()) << "nothing is copied before the answer";
        if (c.copies)
            Screenshot(alert, "overwrite-question");
        Answer(alert, c.answer);

        std::vector<BMessage> sent = Sent();
        ASSERT_EQ(sent.size(), c.copies ? 1u : 0u) << c.label;
        if (c.copies) {
            EXPECT_EQ(sent[0].what, kMsgDragPattern);
            EXPECT_EQ(sent[0].GetInt32("source", 0), 3);
            EXPECT_EQ(sent[0].GetInt32("destination", 0), 5);
        }
        ExpectFaces(3, (std::string("redrawn after ") + c.label).c_str());
    }
}

TEST_F(PatternNrButtonTest, ATrashTargetsReplyClearsThePatternThroughTheTrashButton)
{
    AddTrash();
    Enable();
    desktop.Click(row, button_point(4));
    RecordingView* desk = nullptr;
    // Fills desk with the second window's toolbar. That window opens below the first one, so the
    // drag really leaves the row's window, while the question and its outcome still belong to the
    // first.
    ShowWindow(BRect(300, 300, 459, 419), &desk);
    auto* target = new TrashTarget(BRect(20, 20, 99, 99));
    AddToToolbar(target, desk);

    struct Case {
        int32 answer;
        bool clears;
    };
    // Button 1 declines and must send nothing; button 0 confirms and sends the can's own message.
    for (const Case& c : {Case{1, false}, Case{0, true}}) {
        window->log.Clear();
        desktop.Drag(row, button_point(4), target, BPoint(30, 30), 6);
        BAlert* alert = WaitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_STREQ(alert->Text(), "Are you sure, that you want to clear this pattern?");
        Answer(alert, c.answer);
        std::vector<BMessage> drops = target->drops.Messages();
        ASSERT_FALSE(drops.empty());
        // The target's log keeps the drops of both rounds, so the last entry is the one just made.
        EXPECT_EQ(drops.back().GetInt32("source", 0), 4);
        std::vector<BMessage> sent = Sent();
        ASSERT_EQ(sent.size(), c.clears ? 1u : 0u);
        if (c.clears) {
            EXPECT_EQ(sent[0].what, kMsgTrashPattern);
        }
    }
}

TEST_F(PatternNrButtonTest, WithoutATrashButtonInTheWindowAReplyDoesNothing)
{
    Enable();
    RecordingView* desk = nullptr;
    ShowWindow(BRect(300, 300, 459, 419), &desk);
    auto* target = new TrashTarget(BRect(20, 20, 99, 99));
    AddToToolbar(target, desk);
    window->log.Clear();
    // Nothing was clicked before, so the drag carries number 1, the row's initial selection.
    desktop.Drag(row, button_point(1), target, BPoint(30, 30), 6);
    ASSERT_EQ(target->drops.Messages().size(), 1u);
    // The target's reply travels back as a separate message. Checking for an alert before
    // everything has settled could pass merely because the reply had not been handled yet.
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(NoAlert());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PatternNrButtonTest, ATrashTargetMessageThatIsNoReplyIsIgnored)
{
    AddTrash();
    Enable();
    // Sent straight to the row with the same code the target replies with, but answering no drag.
    // The can is present and enabled, so only the missing link to a drag can keep the question
    // away.
    BMessenger(row, window).SendMessage(B_TRASH_TARGET);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(NoAlert());
    EXPECT_TRUE(Sent().empty());
}

}   // namespace

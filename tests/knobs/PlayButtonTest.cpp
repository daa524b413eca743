/*
 * Checks a play button by the commands it sends to the application and by the face it shows, for
 * its kinds and for play and stop mode. Faces are recognised by comparing the button's pixels on
 * screen with the six bitmaps loaded from the resources in SetUp. The button sends its command on
 * the press and does not change its own mode: that takes SetAsStopButton, or enabling, which
 * returns it to play mode. Tests therefore enable the button first, choose the mode next and press
 * last.
 */
#include <map>
#include <string>

#include "App.h"
#include "ControlFixture.h"
#include "MessageCodes.h"
#include "PlayButton.h"

using namespace control_test;

namespace {

const char* const kFaces[] = {"play0", "play1", "stop0", "stop1", "pause0", "pause1"};
// Inclusive edges make this 25 by 26 pixels, the size of the frame AddButton uses. Face compares
// whole images, so the area has to match the bitmaps exactly.
const BRect kButtonArea(0, 0, 24, 25);

class PlayButtonTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ShowWindow(BRect(100, 100, 299, 179));
        for (const char* name : kFaces) {
            // The bitmap is owned here and freed at the end of each round, while its pixels stay
            // in the map. A missing resource ends SetUp at once.
            std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap(name));
            ASSERT_NE(bitmap, nullptr) << name;
            faces[name] = ImageOf(bitmap.get()).pixels;
        }
    }

    // A new button is disabled, so it is enabled unless the test wants the initial state. A stop
    // mode has to be set after this call, because enabling goes back to play mode. The
    // application's log is emptied last, so counts begin with the test's own presses.
    PlayButton* AddButton(uint32 kind, bool enable = true)
    {
        auto* button = new PlayButton(BRect(10, 0, 34, 25), "play", kind);
        AddToParent(button);
        if (enable)
            Locked(button, [&] { button->SetEnabled(true); });
        app->log.Clear();
        return button;
    }

    // Which of the six faces the button shows, "" for none of them.
    std::string Face(PlayButton* button)
    {
        TestImage shown = ViewPixels(button, kButtonArea);
        // The whole image must match, so one differing pixel gives "". Should two faces be alike,
        // the one whose name sorts first is returned.
        for (const auto& [name, pixels] : faces)
            if (pixels == shown.pixels)
                return name;
        return "";
    }

    // Leaves the mouse button down so that the pressed face can be looked at. The caller has to
    // release it.
    void PressButton(PlayButton* button)
    {
        desktop.MoveTo(button, BPoint(12, 12));
        desktop.Press();
    }

    std::map<std::string, std::vector<uint32_t>> faces;
};

TEST_F(PlayButtonTest, PressSendsTheCommandOfItsModeToTheApplication)
{
    struct Case {
        const char* what;
        uint32 kind;
        bool stopMode;
        uint32 command;
        const char* released;
        const char* pressed;
    };
    // The pressed face belongs to the mode the command leads to: a song button in play mode shows
    // pause1 while held, and in stop mode play1. The kinds 7 and 0 show that unknown values fall
    // back to the pattern's behaviour.
    const Case cases[] = {
        {"pattern, play mode", PlayButton::kPatternKind, false, kMsgPlayPattern, "play0", "stop1"},
        {"pattern, stop mode", PlayButton::kPatternKind, true, kMsgStop, "stop0", "play1"},
        {"song, play mode", PlayButton::kSongKind, false, kMsgPlaySong, "play0", "pause1"},
        {"song, stop mode", PlayButton::kSongKind, true, kMsgStop, "pause0", "play1"},
        {"any other kind is the pattern's", 7, false, kMsgPlayPattern, "play0", "stop1"},
        {"any other kind stops with stop faces", 0, true, kMsgStop, "stop0", "play1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayButton* button = AddButton(c.kind);
        Locked(button, [&] { button->SetAsStopButton(c.stopMode); });
        EXPECT_EQ(Face(button), c.released);

        PressButton(button);
        EXPECT_EQ(app->log.Codes(), std::vector<uint32>{c.command}) << "sent on the press";
        ASSERT_EQ(app->log.Messages().size(), 1u);
        EXPECT_TRUE(app->log.Messages()[0].IsEmpty()) << "the command carries no fields";
        EXPECT_EQ(Face(button), c.pressed);

        desktop.Release();
        EXPECT_EQ(app->log.Messages().size(), 1u) << "nothing more on the release";
        EXPECT_EQ(Face(button), c.released);
        EXPECT_EQ(button->IsPlayMode(), !c.stopMode) << "the button does not switch itself";
        EXPECT_TRUE(window->log.Messages().empty());
        EXPECT_TRUE(parent->log.Messages().empty());
        // Each case puts its button at the same place, so the old one has to go before the next is
        // added. Taking it out of the parent comes before deleting it.
        Locked(button, [&] {
            parent->RemoveChild(button);
            delete button;
        });
    }
}

TEST_F(PlayButtonTest, DraggingOutSpringsBackAndTheReleaseDoesNothing)
{
    PlayButton* button = AddButton(PlayButton::kPatternKind);
    PressButton(button);
    EXPECT_EQ(Face(button), "stop1");
    // The command went out on the press, so leaving the button can't take it back. What remains to
    // check is that the face springs back and that neither the return nor the release sends a
    // second one.
    desktop.MoveTo(parent, BPoint(120, 40));
    EXPECT_EQ(Face(button), "play0") << "released as the pointer leaves";
    desktop.MoveTo(button, BPoint(12, 12));
    EXPECT_EQ(Face(button), "play0") << "coming back does not press it again";
    desktop.Release();
    EXPECT_EQ(Face(button), "play0");
    EXPECT_EQ(app->log.Codes(), std::vector<uint32>{kMsgPlayPattern});
}

TEST_F(PlayButtonTest, TwoPressesBeforeTheWindowSwitchesSendTheSameCommandTwice)
{
    PlayButton* button = AddButton(PlayButton::kSongKind);
    // The mode stays as it is until SetAsStopButton is called, so both clicks send the play
    // command. The third click, after the switch, sends stop.
    desktop.Click(button, BPoint(12, 12));
    desktop.Click(button, BPoint(12, 12));
    EXPECT_EQ(app->log.Codes(), (std::vector<uint32>{kMsgPlaySong, kMsgPlaySong}));
    Locked(button, [&] { button->SetAsStopButton(true); });
    desktop.Click(button, BPoint(12, 12));
    EXPECT_EQ(app->log.Codes().back(), kMsgStop);
    EXPECT_EQ(Face(button), "pause0");
}

TEST_F(PlayButtonTest, StartsDisabledAndEnablingReturnsToPlayMode)
{
    PlayButton* button = AddButton(PlayButton::kPatternKind, false);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(Face(button), "play0");
    desktop.Click(button, BPoint(12, 12));
    EXPECT_TRUE(app->log.Messages().empty()) << "a disabled button sends nothing";
    EXPECT_EQ(Face(button), "play0");

    // Playback runs (stop mode) when the window enables the button again.
    Locked(button, [&] {
        button->SetAsStopButton(true);
        button->SetEnabled(true);
    });
    EXPECT_TRUE(button->IsPlayMode());
    EXPECT_EQ(Face(button), "play0");
    desktop.Click(button, BPoint(12, 12));
    EXPECT_EQ(app->log.Codes(), std::vector<uint32>{kMsgPlayPattern});

    Locked(button, [&] { button->SetEnabled(false); });
    Locked(button, [&] {
        button->ChangeState(true);
        button->ChangeState(false);
    });
    // The one message is left from the click before the button was disabled, so the two
    // ChangeState calls added nothing.
    EXPECT_EQ(app->log.Messages().size(), 1u) << "keys do nothing on a disabled button";
    EXPECT_EQ(Face(button), "play0");
}

// ChangeState(true) stands for the press and sends the command, ChangeState(false) for the
// release, which only restores the face.
TEST_F(PlayButtonTest, ChangeStateGivesTheKeysThePressAndReleaseOfTheMouse)
{
    PlayButton* button = AddButton(PlayButton::kSongKind);
    Locked(button, [&] { button->ChangeState(true); });
    EXPECT_EQ(app->log.Codes(), std::vector<uint32>{kMsgPlaySong});
    EXPECT_EQ(Face(button), "pause1");
    Locked(button, [&] { button->ChangeState(false); });
    EXPECT_EQ(app->log.Messages().size(), 1u);
    EXPECT_EQ(Face(button), "play0");
}

TEST_F(PlayButtonTest, ExplicitMessageGetsTheCommandOfTheModeAndKeepsItsFields)
{
    PlayButton* button = AddButton(PlayButton::kPatternKind);
    // The same message is invoked twice with a change of mode in between. What arrives carries the
    // command of the mode at that moment in place of 'abcd', and the field added by the caller
    // comes along both times.
    Locked(button, [&] {
        BMessage message('abcd');
        message.AddInt32("extra", 7);
        button->Invoke(&message);
        button->SetAsStopButton(true);
        button->Invoke(&message);
    });
    std::vector<BMessage> messages = app->log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].what, kMsgPlayPattern);
    EXPECT_EQ(messages[1].what, kMsgStop);
    for (const BMessage& message : messages) {
        EXPECT_EQ(message.GetInt32("extra", 0), 7);
        // The one name is "extra". The time, source and value fields that a BControl normally adds
        // when it is invoked must be absent.
        EXPECT_EQ(message.CountNames(B_ANY_TYPE), 1) << "nothing added";
    }
}

}   // namespace

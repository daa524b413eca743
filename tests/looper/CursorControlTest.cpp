#include <gtest/gtest.h>

#include <Application.h>
#include <CursorControl.h>

#include <vector>

// Every case runs in a process of its own, so the functions installed here
// are the only ones: no display server of the interface kit starts.
namespace {

std::vector<bool> gCalls;
bool gHidden = false;

void RecordSetHidden(bool hidden)
{
    gCalls.push_back(hidden);
    gHidden = hidden;
}

bool RecordedHidden()
{
    return gHidden;
}

TEST(CursorControl, WithoutADisplayTheStateIsKeptAndHandedOnAtInstall)
{
    BApplication app("application/x-vnd.tamborix-cursor-test");
    ASSERT_EQ(app.InitCheck(), B_OK);
    EXPECT_FALSE(app.IsCursorHidden());
    app.HideCursor();
    app.HideCursor();
    EXPECT_TRUE(app.IsCursorHidden());

    CursorControl::Install({RecordSetHidden, RecordedHidden});
    EXPECT_EQ(gCalls, std::vector<bool>{true});
    EXPECT_TRUE(app.IsCursorHidden());

    app.ShowCursor();
    EXPECT_EQ(gCalls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(app.IsCursorHidden());
}

TEST(CursorControl, AShownPointerIsNotShownAgainAtInstall)
{
    BApplication app("application/x-vnd.tamborix-cursor-test");
    ASSERT_EQ(app.InitCheck(), B_OK);
    app.HideCursor();
    app.ShowCursor();
    CursorControl::Install({RecordSetHidden, RecordedHidden});
    EXPECT_TRUE(gCalls.empty());
    EXPECT_FALSE(app.IsCursorHidden());
}

}   // namespace

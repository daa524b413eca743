/*
 * Pins the numeric values of the message codes and checks that they clash neither with each other
 * nor with a set of platform codes.
 */
#include <algorithm>
#include <set>

#include <AppDefs.h>
#include <gtest/gtest.h>

#include "MessageCodes.h"

namespace {

TEST(MessageCodes, ThreeCharacterCodesHaveAZeroTopByte)
{
    // The letters N, e, w are 4E, 65, 77 and fill the low three bytes.
    EXPECT_EQ(kMsgNewSong, 0x004E6577u);
    EXPECT_EQ(kMsgSongRow, 0x00726F77u);
}

TEST(MessageCodes, FourCharacterCodesPutTheFirstCharacterOnTop)
{
    EXPECT_EQ(kMsgPlayPattern, 0x706C7970u);
    EXPECT_EQ(kMsgSongFile, (uint32('t') << 24) | (uint32('b') << 16) | (uint32('r') << 8) | 'x');
}

TEST(MessageCodes, AreDistinct)
{
    // A set drops duplicates, so a code used twice makes it smaller than the list.
    const std::set<uint32> distinct(kAllMessageCodes.begin(), kAllMessageCodes.end());
    EXPECT_EQ(distinct.size(), kAllMessageCodes.size());
}

TEST(MessageCodes, DoNotCollideWithPlatformCodes)
{
    for (uint32 platform : {uint32(B_ABOUT_REQUESTED), uint32(B_QUIT_REQUESTED),
             uint32(B_REFS_RECEIVED), uint32(B_SILENT_RELAUNCH), uint32(B_KEY_DOWN),
             uint32(B_KEY_UP), uint32(B_CONTROL_INVOKED), uint32(B_TRASH_TARGET)}) {
        EXPECT_EQ(std::count(kAllMessageCodes.begin(), kAllMessageCodes.end(), platform), 0)
            << std::hex << platform;
    }
}

TEST(MessageCodes, RecentFileCommandsAreConsecutive)
{
    const uint32 recent[] = {kMsgOpenRecent0, kMsgOpenRecent1, kMsgOpenRecent2,
        kMsgOpenRecent3, kMsgOpenRecent4};
    // A code minus kMsgOpenRecent0 must give its place in the row: 3 for kMsgOpenRecent3.
    for (int32 i = 0; i < kRecentFileCommands; i++)
        EXPECT_EQ(recent[i] - kMsgOpenRecent0, uint32(i));
}

}  // namespace

// The desktop's scale as desktop programs read it: GDK_SCALE, else Xft.dpi,
// else 1 on X11; the ratio of pixels to logical units of an SDL window on
// Wayland. Malformed settings count as not set.

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>

#include "ChildProcess.h"
#include "DisplayScale.h"
#include "PrivateXvfb.h"
#include "TempDirectory.h"

namespace {

TEST(DisplayScaleTest, ReadsGdkScale)
{
    struct Case {
        const char* value;
        std::optional<int32> scale;
    };
    // Spaces around the number and leading zeros are accepted, but a sign, a fraction, a hex
    // prefix or a trailing letter makes the value count as not set, and so does zero. Values above
    // 3 come out as 3, also a number too long for an integer type.
    const Case cases[] = {
        {"1", 1}, {"2", 2}, {"3", 3}, {" 2 ", 2}, {"02", 2}, {"4", 3}, {"10", 3},
        {"99999999999999999999999", 3},
        {nullptr, std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt},
        {"abc", std::nullopt}, {"0", std::nullopt}, {"000", std::nullopt},
        {"-2", std::nullopt}, {"+2", std::nullopt}, {"1.5", std::nullopt},
        {"2x", std::nullopt}, {"0x2", std::nullopt},
    };
    for (const Case& c : cases) {
        // The null case is tested first because a std::string must not be built from a null
        // pointer.
        SCOPED_TRACE(c.value != nullptr ? std::string("\"") + c.value + "\"" : "unset");
        EXPECT_EQ(DisplayScale::ParseGdkScale(c.value), c.scale);
    }
}

TEST(DisplayScaleTest, ReadsXftDpiFromTheResourceDatabase)
{
    struct Case {
        const char* resources;
        std::optional<double> dpi;
    };
    // The name must match in full and be followed by a colon, and the value must be a positive,
    // finite number with nothing but white space after it. The last entry decides even when it is
    // malformed: 192 followed by nonsense gives no value rather than 192.
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 192.0},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0},
        {"Xft.dpi: 120.5", 120.5},
        {"  Xft.dpi  :  96  \n", 96.0},
        {"Xft.dpi:\t96\nXft.dpi:\t288\n", 288.0},        // the last one counts
        {"Xft.dpi:\t192\r\n", 192.0},
        {"", std::nullopt},
        {"Xft.hinting:\t1\n", std::nullopt},
        {"Xft.dpi:\tgarbage\n", std::nullopt},
        {"Xft.dpi:\t192dpi\n", std::nullopt},
        {"Xft.dpi:\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpi:\t-192\n", std::nullopt},
        {"Xft.dpi:\tnan\n", std::nullopt},
        {"Xft.dpi:\tinf\n", std::nullopt},
        {"Xft.dpi:\t192\nXft.dpi:\tnonsense\n", std::nullopt},
        {"Xft.dpix:\t192\n", std::nullopt},
        {"XXft.dpi:\t192\n", std::nullopt},
        {"Xft.dpi 192\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.resources + "\"");
        EXPECT_EQ(DisplayScale::ParseXftDpi(c.resources), c.dpi);
    }
}

TEST(DisplayScaleTest, TurnsDpiIntoAScale)
{
    // The scale is dpi / 96, rounded and held within 1 to 3. The pairs sit on both sides of each
    // step: 143.9 / 96 is just under 1.5 and gives 1, 144 / 96 is 1.5 and gives 2, 240 / 96 is 2.5
    // and gives 3.
    const std::pair<double, int32> cases[] = {{0, 1}, {96, 1}, {143.9, 1}, {144, 2}, {192, 2},
        {239.9, 2}, {240, 3}, {288, 3}, {1e9, 3}};
    for (const auto& [dpi, scale] : cases)
        EXPECT_EQ(DisplayScale::ScaleForDpi(dpi), scale) << dpi;
}

TEST(DisplayScaleTest, GdkScaleComesBeforeXftDpi)
{
    struct Case {
        const char* gdkScale;
        const char* resources;
        int32 scale;
    };
    // A valid GDK_SCALE wins even when it is the smaller one, as 1 against 192 dpi. A malformed or
    // zero one hands over to the database, and with neither usable the result is 1.
    const Case cases[] = {
        {"1", "Xft.dpi:\t192\n", 1},
        {"3", "Xft.dpi:\t96\n", 3},
        {nullptr, "Xft.dpi:\t192\n", 2},
        {nullptr, "Xft.dpi:\t240\n", 3},
        {"abc", "Xft.dpi:\t192\n", 2},          // a malformed GDK_SCALE does not decide
        {"0", "Xft.dpi:\t288\n", 3},
        {nullptr, "Xft.dpi:\tgarbage\n", 1},
        {nullptr, nullptr, 1},
        {"-2", nullptr, 1},
        {"7", nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gdkScale ? c.gdkScale : "unset") + " / "
            + (c.resources ? c.resources : "no database"));
        EXPECT_EQ(DisplayScale::ForX11(c.gdkScale, c.resources), c.scale);
    }
}

TEST(DisplayScaleTest, RoundsTheRatioOfPixelsToLogicalUnits)
{
    struct Case {
        int width, height, pixelWidth, pixelHeight;
        int32 scale;
    };
    // The ratio is rounded to the nearest whole scale and held within 1 to 3: 1280 / 641 is about
    // 1.997 and gives 2. A window without width is judged by its height, 960 / 480, and one
    // without a usable side gets 1.
    const Case cases[] = {
        {640, 480, 640, 480, 1},
        {640, 480, 1280, 960, 2},
        {640, 480, 1920, 1440, 3},
        {640, 480, 2560, 1920, 3},     // above the highest scale
        {641, 480, 1280, 960, 2},      // rounding of odd sizes
        {640, 480, 960, 720, 2},       // 1.5 rounds up
        {640, 480, 800, 600, 1},       // 1.25
        {640, 480, 320, 240, 1},       // below 1
        {0, 480, 0, 960, 2},           // a window without width
        {0, 0, 0, 0, 1},
        {-640, -480, 1280, 960, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayScale::FromSizes(c.width, c.height, c.pixelWidth, c.pixelHeight), c.scale)
            << c.width << "x" << c.height << " in " << c.pixelWidth << "x" << c.pixelHeight;
    }
}

// The X server's database as the desktop sets it (with xprop, as xrdb
// would), read through a connection of our own.
TEST(DisplayScaleTest, AsksTheXServerForXftDpi)
{
    if (!PrivateXvfb::IsInstalled() || access("/usr/bin/xprop", X_OK) != 0)
        GTEST_SKIP() << "needs Xvfb and xprop";
    PrivateXvfb xvfb;
    ASSERT_TRUE(xvfb.IsReady()) << xvfb.Log();
    const std::string display = xvfb.Display();
    // The private server has just started, so its root window has no RESOURCE_MANAGER property
    // yet. This also shows that the value found further down comes from xprop.
    EXPECT_EQ(DisplayScale::QueryResourceManager(display.c_str()), std::nullopt);

    TempDirectory directory;
    // The format 8s makes xprop store the property as a string of 8-bit characters. The entry
    // before Xft.dpi checks that the value is found on a later line too.
    ChildProcess xprop({"/usr/bin/xprop", "-display", display, "-root", "-f", "RESOURCE_MANAGER",
                           "8s", "-set", "RESOURCE_MANAGER", "Xft.antialias:\t1\nXft.dpi:\t192\n"},
        directory / "xprop.log");
    int status = -1;
    // The property has to be on the server before the query below, so xprop must have ended, and
    // with success.
    ASSERT_TRUE(xprop.WaitForExit(20000, &status)) << xprop.Log();
    ASSERT_EQ(status, 0) << xprop.Log();

    const std::optional<std::string> resources
        = DisplayScale::QueryResourceManager(display.c_str());
    ASSERT_TRUE(resources.has_value());
    EXPECT_EQ(DisplayScale::ParseXftDpi(*resources), 192.0);
    {
        // A malformed GDK_SCALE does not decide, so the server's 192 dpi does: 192 / 96 = 2.
        ScopedEnvironment malformed("GDK_SCALE", "abc");
        EXPECT_EQ(DisplayScale::OfX11Desktop(display.c_str()), 2);
    }
    {
        // The database still says 192 dpi, which alone would give 2, so a 3 can come from
        // GDK_SCALE only.
        ScopedEnvironment set("GDK_SCALE", "3");
        EXPECT_EQ(DisplayScale::OfX11Desktop(display.c_str()), 3);
    }
}

TEST(DisplayScaleTest, WithoutAnXServerTheScaleIsOne)
{
    ScopedEnvironment unset("GDK_SCALE", "");
    // A display number nobody serves.
    EXPECT_EQ(DisplayScale::QueryResourceManager(":239"), std::nullopt);
    // The failed query counts as a database without Xft.dpi, which leaves the default.
    EXPECT_EQ(DisplayScale::OfX11Desktop(":239"), 1);
}

TEST(DisplayScaleTest, ThereIsNoSdlWindowWithAnUnknownId)
{
    // An id without a window has no sizes to compare, so the default scale comes back instead of
    // an error.
    EXPECT_EQ(DisplayScale::OfSdlWindow(12345), 1);
}

}   // namespace

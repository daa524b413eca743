// ui-demo [--section <name>] [--screenshot <file.png>]
//
// Shows every section of the demo (or only the one named) until the last
// window is closed. With --screenshot (which needs --section) it waits
// until the section's window has drawn, writes what the screen shows of it
// as a PNG picture and ends.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "AppDefs.h"
#include "Application.h"
#include "DemoSection.h"
#include "DisplayServer.h"
#include "Looper.h"
#include "Messenger.h"
#include "OS.h"
#include "VirtualDesktop.h"
#include "Window.h"

std::vector<DemoSection>& DemoSections()
{
    static std::vector<DemoSection> sections;
    return sections;
}

namespace {

struct Options {
    std::string section;
    std::string screenshot;
};

bool ParseOptions(int argc, char** argv, Options* options)
{
    for (int index = 1; index < argc; index++) {
        bool hasValue = index + 1 < argc;
        if (std::strcmp(argv[index], "--section") == 0 && hasValue)
            options->section = argv[++index];
        else if (std::strcmp(argv[index], "--screenshot") == 0 && hasValue)
            options->screenshot = argv[++index];
        else
            return false;
    }
    return options->screenshot.empty() || !options->section.empty();
}

int Usage()
{
    std::fprintf(stderr, "usage: ui-demo [--section <name>] [--screenshot <file.png>]\nsections:");
    for (const DemoSection& section : DemoSections())
        std::fprintf(stderr, " %s", section.name);
    std::fprintf(stderr, "\n");
    return 2;
}

bool WriteScreenshot(BWindow* window, const std::string& path)
{
    // The section's window and whatever it opened over it (an open menu, an
    // alert), as the screen shows them.
    DisplayServer& server = DisplayServer::Get();
    BRect area = server.WindowFrame(window->ServerWindowId());
    for (int32 id : server.WindowStack())
        area = area | server.WindowFrame(id);
    if (!area.IsValid())
        return false;
    int32 width = area.IntegerWidth() + 1;
    int32 height = area.IntegerHeight() + 1;
    std::vector<uint32> pixels;
    server.ComposeScreen(area, &pixels);
    return virtual_desktop::WritePng(std::move(pixels), width, height, path);
}

}   // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options))
        return Usage();
    std::vector<DemoSection> sections = DemoSections();
    std::sort(sections.begin(), sections.end(),
        [](const DemoSection& a, const DemoSection& b) { return std::strcmp(a.name, b.name) < 0; });
    if (!options.section.empty()) {
        std::erase_if(sections,
            [&](const DemoSection& s) { return options.section != s.name; });
        if (sections.empty())
            return Usage();
    }

    BApplication app("application/x-vnd.kelvan-tamborix-demo");
    BWindow* shown = nullptr;
    BPoint leftTop(40, 40);
    for (const DemoSection& section : sections) {
        shown = section.open(leftTop);
        leftTop += BPoint(30, 30);
    }

    int result = 0;
    std::thread photographer;
    if (!options.screenshot.empty()) {
        photographer = std::thread([&] {
            if (!virtual_desktop::WaitUntilSettled(10000000) || !WriteScreenshot(shown, options.screenshot)) {
                std::fprintf(stderr, "ui-demo: no screenshot written to %s\n",
                    options.screenshot.c_str());
                result = 1;
            }
            be_app->PostMessage(B_QUIT_REQUESTED);
        });
    }
    app.Run();
    if (photographer.joinable())
        photographer.join();
    // The application's quit leaves the windows to whoever made them.
    virtual_desktop::QuitWindows();
    return result;
}

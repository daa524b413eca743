// interface-demo: two real windows with every drawing primitive, and a drag
// with an image from one into the other.
//
//   interface-demo               interactive: drag the red tile into the
//                                other window; close a window to end
//   interface-demo --script DIR  plays the drag by itself, writes
//                                DIR/screen-drag.png and
//                                DIR/screen-dropped.png, and exits with 0
//                                when the drop arrived
//
// It runs on the display (SDL: X11 or Wayland), under Xvfb, or with
// TBX_BACKEND=virtual on a desktop in memory.

#include <cstdio>
#include <cstring>
#include <string>

#include "DemoApp.h"
#include "DisplayServer.h"

int main(int argc, char** argv)
{
    std::string script;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else {
            fprintf(stderr, "usage: %s [--script DIRECTORY]\n", argv[0]);
            return 2;
        }
    }
    int exitCode;
    {
        DemoApp app(script);
        printf("display backend: %s\n", DisplayServer::Get().BackendName());
        app.Run();
        exitCode = app.ExitCode();
    }
    DisplayServer::Stop();
    return exitCode;
}

#include "SongWindow.h"

SongWindow::SongWindow(BRect frame)
    : BWindow(frame, "Song", B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS)
{
}

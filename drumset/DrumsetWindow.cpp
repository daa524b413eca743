#include "DrumsetWindow.h"

DrumsetWindow::DrumsetWindow(BRect frame)
    : BWindow(frame, "Drumset", B_TITLED_WINDOW, B_NOT_H_RESIZABLE | B_WILL_ACCEPT_FIRST_CLICK | B_ASYNCHRONOUS_CONTROLS)
{
}

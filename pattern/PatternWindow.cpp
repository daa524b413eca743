#include "PatternWindow.h"

PatternWindow::PatternWindow(BRect frame)
    : BWindow(frame, "Pattern", B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS | B_NOT_ZOOMABLE | B_NOT_RESIZABLE)
{
}

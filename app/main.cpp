#include "App.h"
#include "Prefs.h"

// The preferences are read before the application exists and written after
// it is gone. A second start that handed its documents to the running
// program ends at once and leaves the preferences to that program.
int main()
{
    gPrefs.Load();
    bool handedOver = false;
    {
        App app;
        handedOver = app.InitCheck() != B_OK;
    }
    if (!handedOver)
        gPrefs.Save();
    return 0;
}

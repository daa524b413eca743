#include "App.h"
#include "Prefs.h"

int main()
{
    gPrefs.Load();
    {
        App app;
    }
    gPrefs.Save();
    return 0;
}

#include "Resources.h"

TBX_DECLARE_RESOURCE_TABLE(tamborix);

// Calling the table function here is what links the program's resources in:
// whoever asks for the application's resources pulls this file, and with it
// the table and every array, out of the static library.
BResources* tbx_app_resources()
{
    static BResources resources(tbx_resource_table_tamborix());
    return &resources;
}

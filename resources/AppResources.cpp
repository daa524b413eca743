#include "Resources.h"

TBX_DECLARE_RESOURCE_TABLE(tamborix);

namespace {

// The program's pictures and icons are handed to the kit as the program
// starts, before main() and so before any application object asks for them.
// This file is linked into every program built on the program's code (see
// the top CMakeLists), which is what brings the table and its arrays along.
const bool kRegistered = [] {
    tbx_set_app_resources(tbx_resource_table_tamborix());
    return true;
}();

}   // namespace

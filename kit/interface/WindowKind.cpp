/*
 * Translates between a window type and its look and feel by scanning one small table, so both
 * directions agree.
 */
#include "WindowKind.h"

#include <iterator>

namespace {

struct Kind {
    window_type type;
    window_look look;
    window_feel feel;
};

// Each type and each pair of look and feel occurs once, so the first match is the only one.
// B_UNTYPED_WINDOW has no row, which is what makes LookAndFeel() fail for it.
constexpr Kind kKinds[] = {
    {B_TITLED_WINDOW, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL},
    {B_DOCUMENT_WINDOW, B_DOCUMENT_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL},
    {B_MODAL_WINDOW, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL},
    {B_FLOATING_WINDOW, B_FLOATING_WINDOW_LOOK, B_FLOATING_APP_WINDOW_FEEL},
    {B_BORDERED_WINDOW, B_BORDERED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL},
};

}   // namespace

bool WindowKind::LookAndFeel(window_type type, window_look* look, window_feel* feel)
{
    for (const Kind& kind : kKinds) {
        if (kind.type == type) {
            *look = kind.look;
            *feel = kind.feel;
            return true;
        }
    }
    return false;
}

window_type WindowKind::TypeOf(window_look look, window_feel feel)
{
    for (const Kind& kind : kKinds)
        if (kind.look == look && kind.feel == feel)
            return kind.type;
    return B_UNTYPED_WINDOW;
}

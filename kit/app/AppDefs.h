#pragma once
// Message codes of the platform.

#include "SupportDefs.h"

enum : uint32 {
    B_ABOUT_REQUESTED = '_ABR',
    B_QUIT_REQUESTED = '_QRQ',
    B_READY_TO_RUN = '_RTR',
    B_REFS_RECEIVED = 'RRCV',
    B_SAVE_REQUESTED = '_SVR',   // a save panel's choice: "directory" (entry_ref), "name"
    B_CANCEL = '_CNC',           // a panel was closed without a choice
    B_ARGV_RECEIVED = '_ARG',
    B_SILENT_RELAUNCH = 'AREL',
    B_PULSE = '_PUL',
    B_KEY_DOWN = '_KYD',
    B_KEY_UP = '_KYU',
    B_UNMAPPED_KEY_DOWN = '_UKD',
    B_UNMAPPED_KEY_UP = '_UKU',
    B_MODIFIERS_CHANGED = '_MCH',
    B_MOUSE_DOWN = '_MDN',
    B_MOUSE_UP = '_MUP',
    B_MOUSE_MOVED = '_MMV',
    B_MOUSE_WHEEL_CHANGED = '_MWC',
    B_WINDOW_ACTIVATED = '_ACT',
    B_WINDOW_MOVED = '_WMV',
    B_WINDOW_RESIZED = '_WRS',
    B_WORKSPACES_CHANGED = '_WCG',
    B_WORKSPACE_ACTIVATED = '_WAC',
    B_SCREEN_CHANGED = '_SCH',
    B_ZOOM = '_WZM',
    B_MINIMIZE = '_WMN',
    B_VIEW_MOVED = '_VMV',
    B_VIEW_RESIZED = '_VRS',
    B_CONTROL_INVOKED = 'CIVK',
    B_CONTROL_MODIFIED = 'CMOD',
    B_NO_REPLY_MESSAGE = '_NRP',   // sent back when a message awaiting a reply is deleted unanswered
    B_MESSAGE_NOT_UNDERSTOOD = '_MNU',
    B_SIMPLE_DATA = 'DATA',
    B_MIME_DATA = 'MIME',
    B_TRASH_TARGET = 'DDRM',
    B_COPY_TARGET = 'DDCP',
    B_MOVE_TARGET = 'DDMV',
    B_LINK_TARGET = 'DDLN',
};

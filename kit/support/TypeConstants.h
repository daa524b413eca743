#pragma once
// Type codes of message fields. These values are also the type codes of the
// flattened message format and must never change.

#include "SupportDefs.h"

enum : type_code {
    B_ANY_TYPE = 'ANYT',
    B_BOOL_TYPE = 'BOOL',
    B_INT8_TYPE = 'BYTE',
    B_INT16_TYPE = 'SHRT',
    B_INT32_TYPE = 'LONG',
    B_INT64_TYPE = 'LLNG',
    B_FLOAT_TYPE = 'FLOT',
    B_DOUBLE_TYPE = 'DBLE',
    B_STRING_TYPE = 'CSTR',
    B_POINT_TYPE = 'BPNT',
    B_RECT_TYPE = 'RECT',
    B_POINTER_TYPE = 'PNTR',
    B_MESSENGER_TYPE = 'MSNG',
    B_REF_TYPE = 'RREF',
    B_MESSAGE_TYPE = 'MSGG',
    B_RAW_TYPE = 'RAWT',
    B_RGB_COLOR_TYPE = 'RGBC',
};

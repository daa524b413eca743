#pragma once
// A message held as a value of another message's field: its code and its
// fields, without the delivery a top-level message may carry.

#include "MessageBody.h"
#include "SupportDefs.h"

namespace tbx {

struct NestedMessage {
    uint32 what = 0;
    MessageBody body;
};

}   // namespace tbx

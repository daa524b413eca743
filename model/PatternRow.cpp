#include "PatternRow.h"

#include <algorithm>

#include "Pattern.h"

namespace {

// The number of int8 values a record holds under `name`, or 0 when the field
// is missing or of another type.
int32 CountInt8(const BMessage& record, const char* name)
{
    type_code type = 0;
    int32 count = 0;
    if (record.GetInfo(name, &type, &count) != B_OK || type != B_INT8_TYPE)
        return 0;
    return count;
}

}  // namespace

PatternRow::PatternRow(const BMessage* record)
{
    if (record != nullptr)
        LoadFromMessage(*record);
}

void PatternRow::Init()
{
    fKey = 0;
    fVelocity = 0;
    fNotes.fill(kStepEmpty);
}

void PatternRow::LoadFromMessage(const BMessage& record)
{
    Init();
    record.FindInt8("key", &fKey);
    record.FindInt8("velocity", &fVelocity);
    const int32 count = std::min(CountInt8(record, "note"), kNotesPerRow);
    for (int32 i = 0; i < count; i++)
        record.FindInt8("note", i, &fNotes[i]);
}

void PatternRow::SaveToMessage(BMessage& record) const
{
    record.AddInt8("key", fKey);
    record.AddInt8("velocity", fVelocity);
    for (int8 value : fNotes)
        record.AddInt8("note", value);
}

void PatternRow::SavePartToMessage(BMessage& record, int32 part) const
{
    record.AddInt8("key", fKey);
    record.AddInt8("velocity", fVelocity);
    // A part number outside 0..11 has no steps; the record then carries
    // empty ones rather than bytes of a neighbouring row.
    const bool valid = part >= 0 && part < kPartCount;
    for (int32 step = 0; step < kStepsPerPart; step++)
        record.AddInt8("note", valid ? fNotes[part * kStepsPerPart + step] : kStepEmpty);
}

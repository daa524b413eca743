/*
 * Edits the list of instrument rows by rearranging owning pointers and by copying or clearing
 * 256-step slices inside each row. The row and part operations begin by checking that the caller
 * holds the guarding lock. The editing ones, unless they return early, end by calling the handler
 * that the owning song installed. The part to clear or save comes from fActivePart, which is set
 * from outside, so its value is checked before it is used as an offset.
 */
#include "Pattern.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include <Looper.h>

namespace {

// Guards the offset part * kStepsPerPart: part 11 covers steps 2816..3071, the last ones in a row,
// and part 12 would start past the end.
bool IsPart(int32 part)
{
    return part >= 0 && part < kPartCount;
}

}  // namespace

Pattern::Pattern(std::vector<std::unique_ptr<PatternRow>> rows)
    : fRows(std::move(rows))
{
    if (CountItems() > kMaxPatternRows)
        fRows.resize(kMaxPatternRows);
}

PatternRow* Pattern::ItemAt(int32 index) const
{
    AssertGuarded();
    if (index < 0 || index >= CountItems())
        return nullptr;
    // The pattern keeps ownership. The pointer survives a move of the row, since only the owning
    // pointer changes place, but not its deletion or the replacement of the pattern.
    return fRows[index].get();
}

int32 Pattern::IndexOf(const PatternRow* row) const
{
    AssertGuarded();
    for (int32 i = 0; i < CountItems(); i++) {
        if (fRows[i].get() == row)
            return i;
    }
    return -1;
}

void Pattern::CopyPart(int8 source, int8 destination)
{
    AssertGuarded();
    if (fRows.empty() || !IsPart(source) || !IsPart(destination))
        return;
    // A part copied onto itself keeps its steps; std::copy may not be
    // given a destination inside its source.
    if (source != destination) {
        for (auto& row : fRows) {
            auto from = row->fNotes.begin() + source * kStepsPerPart;
            // Copying part 2 to part 5 takes steps 512..767 to 1280..1535.
            std::copy(from, from + kStepsPerPart, row->fNotes.begin() + destination * kStepsPerPart);
        }
    }
    MarkSongModified();
}

void Pattern::ClearActivePart()
{
    AssertGuarded();
    if (fRows.empty() || !IsPart(fActivePart))
        return;
    for (auto& row : fRows) {
        auto first = row->fNotes.begin() + fActivePart * kStepsPerPart;
        std::fill(first, first + kStepsPerPart, kStepEmpty);
    }
    MarkSongModified();
}

bool Pattern::PartContainsData(int32 part) const
{
    AssertGuarded();
    if (!IsPart(part))
        return false;
    for (const auto& row : fRows) {
        auto first = row->fNotes.begin() + part * kStepsPerPart;
        // Any non-zero value counts, so a part holding nothing but note-offs contains data too.
        if (std::any_of(first, first + kStepsPerPart, [](int8 value) { return value != 0; }))
            return true;
    }
    return false;
}

void Pattern::MovePatternRow(int32 from, int32 to)
{
    AssertGuarded();
    if (ItemAt(from) != nullptr && ItemAt(to) != nullptr && from != to) {
        auto row = std::move(fRows[from]);
        fRows.erase(fRows.begin() + from);
        // `to` is the row's final index, counted after the removal: moving 0 to 2 in A B C D gives
        // B C D, then B C A D. Moving to the last index inserts at the end of the shortened list.
        fRows.insert(fRows.begin() + to, std::move(row));
    }
    MarkSongModified();
}

void Pattern::DeletePatternRow(int32 index)
{
    AssertGuarded();
    if (ItemAt(index) != nullptr)
        fRows.erase(fRows.begin() + index);
    MarkSongModified();
}

int32 Pattern::AddPatternRow(const BMessage& record, int32 index)
{
    AssertGuarded();
    if (CountItems() >= kMaxPatternRows)
        return -1;
    if (index < 0 || index > CountItems())
        index = CountItems();
    fRows.insert(fRows.begin() + index, std::make_unique<PatternRow>(&record));
    MarkSongModified();
    return index;
}

void Pattern::SaveActivePartToMessage(BMessage& message) const
{
    AssertGuarded();
    const bool valid = IsPart(fActivePart);
    for (const auto& row : fRows) {
        BMessage part;
        // An invalid part still yields 256 empty steps, so the message keeps one "row" per row of
        // the pattern.
        for (int32 step = 0; step < kStepsPerPart; step++)
            part.AddInt8("note", valid ? row->fNotes[fActivePart * kStepsPerPart + step] : kStepEmpty);
        message.AddMessage("row", &part);
    }
}

void Pattern::AssertGuarded() const
{
    // IsLocked asks whether the calling thread holds the lock, so a lock held by another thread
    // fails the check as well.
    assert((fGuard == nullptr || fGuard->IsLocked()) && "pattern used without its owner's lock");
}

void Pattern::SetModifiedHandler(std::function<void()> handler)
{
    fModifiedHandler = std::move(handler);
}

void Pattern::MarkSongModified() const
{
    if (fModifiedHandler)
        fModifiedHandler();
}

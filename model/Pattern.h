#pragma once
// The instrument rows of the song, in the order the Pattern window shows
// them. All twelve parts share these rows; a part ("pattern" to the user) is
// the slice of every row's steps that belongs to one part number.
//
// The pattern owns its rows. Every editing operation marks the song modified
// as its comment says, by telling its owner (see SetModifiedHandler); the
// caller holds the owning song's lock around every call and every direct
// access.

#include <functional>
#include <memory>
#include <vector>

#include <Message.h>
#include <SupportDefs.h>

#include "PatternRow.h"

class BLooper;

// More rows than a person could ever arrange; it bounds what a damaged or
// foreign file can make the program allocate. AddPatternRow refuses to grow
// beyond it, so every song the program makes can be read back.
inline constexpr int32 kMaxPatternRows = 1024;

class Pattern {
public:
    Pattern() = default;
    // Takes over rows built elsewhere (a song document's); the first
    // kMaxPatternRows are kept.
    explicit Pattern(std::vector<std::unique_ptr<PatternRow>> rows);
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // Called by every operation that marks the song modified. The song that
    // owns the pattern sets it (Song::SetPattern); without one, nobody is told.
    void SetModifiedHandler(std::function<void()> handler);
    // The looper whose lock guards this pattern (the song's). With one set,
    // every operation below checks in builds with assertions that the
    // caller holds that lock; a pattern without one is nobody's shared data.
    void SetGuard(const BLooper* guard) { fGuard = guard; }

    int32 CountItems() const { return static_cast<int32>(fRows.size()); }
    // The row at `index`, or null outside the list.
    PatternRow* ItemAt(int32 index) const;
    // The index of `row`, or -1 when it is not in this pattern.
    int32 IndexOf(const PatternRow* row) const;

    // Copies the steps of part `source` over part `destination` in every
    // row. Marks the song modified when there is a row. Part numbers outside
    // 0..11 change nothing.
    void CopyPart(int8 source, int8 destination);
    // Empties the steps of fActivePart in every row; marks the song modified
    // when there is a row.
    void ClearActivePart();
    // True when some row has a non-zero step in `part`; false for a part
    // number outside 0..11.
    bool PartContainsData(int32 part) const;
    // Moves the row at `from` to `to`; marks the song modified. Indices that
    // name no row move nothing.
    void MovePatternRow(int32 from, int32 to);
    // Removes and destroys the row at `index`; marks the song modified even
    // when `index` names no row.
    void DeletePatternRow(int32 index);
    // Builds a row from a full row record and inserts it at `index`, or
    // appends it when `index` is -1 or past the end. Answers the row's index
    // and marks the song modified; answers -1 and changes nothing when the
    // pattern already holds kMaxPatternRows rows.
    int32 AddPatternRow(const BMessage& record, int32 index);
    // Adds one "row" message (code 0) with the 256 steps of fActivePart for
    // every row.
    void SaveActivePartToMessage(BMessage& message) const;

    // The part (0..11) the Pattern window shows and edits.
    int8 fActivePart = 0;

private:
    void MarkSongModified() const;
    void AssertGuarded() const;

    const BLooper* fGuard = nullptr;

    std::vector<std::unique_ptr<PatternRow>> fRows;
    std::function<void()> fModifiedHandler;
};

/*
 * Replays recorded drawing operations in the order they were appended; copying duplicates the
 * list.
 */
#include "Picture.h"

BPicture::BPicture() = default;

BPicture::BPicture(const BPicture& other) = default;

BPicture& BPicture::operator=(const BPicture& other) = default;

BPicture::~BPicture() = default;

void BPicture::Play(BView* view) const
{
    for (const Operation& operation : fOps)
        operation(view);
}

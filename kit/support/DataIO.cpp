/*
 * Builds complete and sequential transfers out of smaller operations, and implements two streams
 * in memory. ReadExactly and WriteExactly repeat Read or Write until all bytes have moved, while
 * BPositionIO makes Read and Write from a positioned transfer followed by a Seek. BMallocIO owns a
 * buffer that grows on demand; BMemoryIO works in a block it is given and never enlarges or frees
 * it. Both use the same helpers for reading and seeking, and both let the position lie past the
 * end, where a read gives 0 bytes.
 */
#include "DataIO.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kMallocBlock = 256;

// Answers the new position of a seek on a stream of `length` bytes, or a
// negative status for a target before the start.
off_t seek_target(off_t current, off_t length, off_t position, uint32 seekMode)
{
    off_t base = 0;
    switch (seekMode) {
        case SEEK_FROM_START: base = 0; break;
        case SEEK_FROM_CURRENT: base = current; break;
        case SEEK_FROM_END: base = length; break;
        default: return B_BAD_VALUE;
    }
    // Only a positive offset can overflow, because the base is not negative; it is tested by
    // subtraction so that the sum is never formed. From position 10, an offset of -11 gives -1 and
    // is refused.
    if ((position > 0 && base > std::numeric_limits<off_t>::max() - position)
        || base + position < 0)
        return B_BAD_VALUE;
    return base + position;
}

// The bytes of a transfer of `size` at `position` that stay within `limit`.
size_t clipped(off_t position, size_t size, size_t limit)
{
    // Also keeps the subtraction below from wrapping. At position 8 with a limit of 12, a transfer
    // of 10 is cut to 4.
    if (position < 0 || static_cast<uint64>(position) >= limit)
        return 0;
    return std::min(size, limit - static_cast<size_t>(position));
}

// The reading and seeking the memory streams share: `length` bytes of
// `data` are the stream.
ssize_t read_block(const char* data, size_t length, off_t position, void* buffer, size_t size)
{
    if (position < 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    size_t count = clipped(position, size, length);
    // An empty stream may have no data pointer at all, so nothing is copied or computed from it
    // when the count is 0.
    if (count > 0)
        std::memcpy(buffer, data + position, count);
    return static_cast<ssize_t>(count);
}

// Moves `current` unless the target is before the start.
off_t seek_within(off_t* current, size_t length, off_t position, uint32 seekMode)
{
    off_t target = seek_target(*current, static_cast<off_t>(length), position, seekMode);
    if (target >= 0)
        *current = target;
    return target;
}

} // namespace

// Short reads are continued, and a read of 0 bytes before the end of the request becomes
// B_IO_ERROR. Bytes that arrived before a failure stay in the buffer, and the stream is not moved
// back.
status_t BDataIO::ReadExactly(void* buffer, size_t size)
{
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        ssize_t moved = Read(bytes, size);
        if (moved < 0)
            return static_cast<status_t>(moved);
        if (moved == 0)
            return B_IO_ERROR;
        bytes += moved;
        size -= static_cast<size_t>(moved);
    }
    return B_OK;
}

status_t BDataIO::WriteExactly(const void* buffer, size_t size)
{
    auto* bytes = static_cast<const char*>(buffer);
    while (size > 0) {
        ssize_t moved = Write(bytes, size);
        if (moved < 0)
            return static_cast<status_t>(moved);
        if (moved == 0)
            return B_IO_ERROR;
        bytes += moved;
        size -= static_cast<size_t>(moved);
    }
    return B_OK;
}

ssize_t BPositionIO::Read(void* buffer, size_t size)
{
    off_t position = Position();
    if (position < 0)
        return static_cast<ssize_t>(position);
    ssize_t moved = ReadAt(position, buffer, size);
    // Advances by what was really moved, not by what was asked for; after an error or 0 bytes the
    // position stays.
    if (moved > 0)
        Seek(position + moved, SEEK_FROM_START);
    return moved;
}

ssize_t BPositionIO::Write(const void* buffer, size_t size)
{
    off_t position = Position();
    if (position < 0)
        return static_cast<ssize_t>(position);
    ssize_t moved = WriteAt(position, buffer, size);
    if (moved > 0)
        Seek(position + moved, SEEK_FROM_START);
    return moved;
}

// The answer for streams that do not override it.
status_t BPositionIO::SetSize(off_t /*size*/)
{
    return B_UNSUPPORTED;
}

status_t BPositionIO::GetSize(off_t* size) const
{
    if (size == nullptr)
        return B_BAD_VALUE;
    // Seek is not const: measuring moves to the end and back.
    auto* self = const_cast<BPositionIO*>(this);
    // Remembered so that the position can be put back after the end is measured. In between, the
    // stream stands at its end, so nothing else may use it during the call.
    off_t position = Position();
    if (position < 0)
        return static_cast<status_t>(position);
    off_t end = self->Seek(0, SEEK_FROM_END);
    if (end < 0)
        return static_cast<status_t>(end);
    *size = end;
    self->Seek(position, SEEK_FROM_START);
    return B_OK;
}

BMallocIO::BMallocIO() = default;

BMallocIO::~BMallocIO()
{
    std::free(fData);
}

ssize_t BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
    return read_block(fData, fLength, position, buffer, size);
}

ssize_t BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
    if (position < 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    // Returns before the growth below, so an empty write past the end does not lengthen the
    // stream.
    if (size == 0)
        return 0;
    // Makes sure that `end` cannot wrap and that the count fits the signed return value.
    if (static_cast<uint64>(position) > std::numeric_limits<size_t>::max() - size
        || size > static_cast<size_t>(std::numeric_limits<ssize_t>::max()))
        return B_NO_MEMORY;
    size_t end = static_cast<size_t>(position) + size;
    // Writing 3 bytes at 10 into a stream of 4 sets the length to 13; SetSize zeroes the gap from
    // 4 to 9.
    if (end > fLength) {
        status_t status = SetSize(static_cast<off_t>(end));
        if (status != B_OK)
            return status;
    }
    // fData must be read after SetSize, which may have moved the buffer.
    std::memcpy(fData + position, buffer, size);
    return static_cast<ssize_t>(size);
}

off_t BMallocIO::Seek(off_t position, uint32 seekMode)
{
    return seek_within(&fPosition, fLength, position, seekMode);
}

// Grows the buffer in whole blocks; bytes between the old and the new end
// are zero.
status_t BMallocIO::SetSize(off_t size)
{
    if (size < 0)
        return B_BAD_VALUE;
    if (static_cast<uint64>(size) > std::numeric_limits<size_t>::max() - kMallocBlock)
        return B_NO_MEMORY;
    size_t length = static_cast<size_t>(size);
    if (length > fCapacity) {
        // Growing by at least half keeps many small writes from reallocating each time. From a
        // capacity of 256, a length of 257 asks for 384, which rounds up to 512.
        size_t capacity = std::max(length, fCapacity + fCapacity / 2);
        capacity = (capacity + kMallocBlock - 1) / kMallocBlock * kMallocBlock;
        char* grown = static_cast<char*>(std::realloc(fData, capacity));
        // A failed realloc leaves the old block alive, so fData is kept and the stream is
        // unchanged.
        if (grown == nullptr)
            return B_NO_MEMORY;
        fData = grown;
        fCapacity = capacity;
    }
    // Needed even without a new block: after shrinking, the old bytes are still in the buffer and
    // would reappear. Shrinking itself keeps the capacity.
    if (length > fLength)
        std::memset(fData + fLength, 0, length - fLength);
    fLength = length;
    return B_OK;
}

// The pointer holds only until the buffer next grows, and is null before anything has been
// allocated.
const void* BMallocIO::Buffer() const
{
    return fData;
}

size_t BMallocIO::BufferLength() const
{
    return fLength;
}

BMemoryIO::BMemoryIO(void* data, size_t length)
    : fData(static_cast<char*>(data)),
      fLength(length),
      fPhysicalSize(length),
      fReadOnly(false)
{
}

// The const is cast away only to share one member with the writable form; fReadOnly makes WriteAt
// and SetSize refuse before they change anything.
BMemoryIO::BMemoryIO(const void* data, size_t length)
    : fData(const_cast<char*>(static_cast<const char*>(data))),
      fLength(length),
      fPhysicalSize(length),
      fReadOnly(true)
{
}

ssize_t BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
    return read_block(fData, fLength, position, buffer, size);
}

// Writes what fits into the block; the stream's length grows with them up
// to the block's size.
ssize_t BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
    if (fReadOnly)
        return B_NOT_ALLOWED;
    if (position < 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    // Clipped to the whole block, not to the current length. In a block of 8, writing 5 bytes at 6
    // stores 2 and returns 2; at 8 it returns 0, which a loop like WriteExactly reports as an
    // error.
    size_t count = clipped(position, size, fPhysicalSize);
    if (count == 0)
        return 0;
    std::memcpy(fData + position, buffer, count);
    fLength = std::max(fLength, static_cast<size_t>(position) + count);
    return static_cast<ssize_t>(count);
}

off_t BMemoryIO::Seek(off_t position, uint32 seekMode)
{
    return seek_within(&fPosition, fLength, position, seekMode);
}

status_t BMemoryIO::SetSize(off_t size)
{
    if (fReadOnly)
        return B_NOT_ALLOWED;
    if (size < 0)
        return B_BAD_VALUE;
    if (static_cast<uint64>(size) > fPhysicalSize)
        return B_NO_MEMORY;
    // Only the length moves. Unlike in BMallocIO, growing again exposes what the block already
    // held, without zeroing.
    fLength = static_cast<size_t>(size);
    return B_OK;
}

#pragma once
// Byte streams. Read and Write answer the number of bytes moved, or a
// negative status; a short count is not an error by itself.

#include "SupportDefs.h"

class BDataIO {
public:
    virtual ~BDataIO() = default;
    virtual ssize_t Read(void* buffer, size_t size) = 0;
    virtual ssize_t Write(const void* buffer, size_t size) = 0;
    // Moves exactly `size` bytes or fails: B_IO_ERROR (or the underlying
    // status) on a short transfer.
    status_t ReadExactly(void* buffer, size_t size);
    status_t WriteExactly(const void* buffer, size_t size);
};

enum { SEEK_FROM_START = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };

class BPositionIO : public BDataIO {
public:
    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void* buffer, size_t size) override;
    virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
    virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;
    // seekMode is SEEK_SET, SEEK_CUR or SEEK_END; answers the new position.
    virtual off_t Seek(off_t position, uint32 seekMode) = 0;
    virtual off_t Position() const = 0;
    virtual status_t SetSize(off_t size);
    virtual status_t GetSize(off_t* size) const;
};

// A growable stream in memory.
class BMallocIO : public BPositionIO {
public:
    BMallocIO();
    ~BMallocIO() override;
    BMallocIO(const BMallocIO&) = delete;   // owns its buffer
    BMallocIO& operator=(const BMallocIO&) = delete;
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override { return fPosition; }
    status_t SetSize(off_t size) override;
    const void* Buffer() const;
    size_t BufferLength() const;

private:
    char* fData = nullptr;
    size_t fLength = 0;
    size_t fCapacity = 0;
    off_t fPosition = 0;
};

// A fixed block of memory, read-only when made from a const pointer.
class BMemoryIO : public BPositionIO {
public:
    BMemoryIO(void* data, size_t length);
    BMemoryIO(const void* data, size_t length);
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override { return fPosition; }
    status_t SetSize(off_t size) override;

private:
    char* fData;
    size_t fLength;
    size_t fPhysicalSize;
    bool fReadOnly;
    off_t fPosition = 0;
};

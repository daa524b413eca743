#pragma once
// A regular file opened for reading and/or writing.
//
// Open modes (StorageDefs.h): one of B_READ_ONLY, B_WRITE_ONLY, B_READ_WRITE,
// with B_CREATE_FILE, B_ERASE_FILE, B_FAIL_IF_EXISTS and B_OPEN_AT_END.
// B_OPEN_AT_END places the position at the end once, at opening; WriteAt and
// Seek still reach every offset. Only regular files are opened: a directory
// answers B_IS_A_DIRECTORY, a FIFO, device or socket B_NOT_ALLOWED (they
// would block or never end). New files get mode 0666 reduced by the umask.

#include "DataIO.h"
#include "Node.h"
#include "StorageDefs.h"

class BFile : public BNode, public BPositionIO {
public:
    BFile() = default;
    BFile(const char* path, uint32 openMode);
    BFile(const entry_ref* ref, uint32 openMode);
    BFile(const BEntry* entry, uint32 openMode);
    BFile(const BDirectory* directory, const char* path, uint32 openMode);
    ~BFile() override;

    status_t SetTo(const char* path, uint32 openMode);
    status_t SetTo(const entry_ref* ref, uint32 openMode);
    status_t SetTo(const BEntry* entry, uint32 openMode);
    status_t SetTo(const BDirectory* directory, const char* path, uint32 openMode);
    void Unset();

    bool IsReadable() const;
    bool IsWritable() const;

    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void* buffer, size_t size) override;
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override;
    [[nodiscard]] status_t SetSize(off_t size) override;
    [[nodiscard]] status_t GetSize(off_t* size) const override;

private:
    uint32 fMode = 0;
};

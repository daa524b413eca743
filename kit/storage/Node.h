#pragma once
// An open file system node (file, directory, or anything else that has a
// path) and its attributes.
//
// Attributes are extended attributes of the "user." namespace: the attribute
// "mime_type" is stored as "user.mime_type". They are read and written whole
// (offset 0 only), and their type code is not stored. On a file system
// without extended attributes the calls answer B_UNSUPPORTED.

#include <sys/types.h>

#include <string>

#include "EntryRef.h"
#include "FileDescriptor.h"
#include "SupportDefs.h"

class BDirectory;
class BEntry;

class BNode {
public:
    BNode() = default;
    explicit BNode(const char* path);
    explicit BNode(const entry_ref* ref);
    explicit BNode(const BEntry* entry);
    BNode(const BDirectory* directory, const char* path);
    virtual ~BNode();
    BNode(const BNode&) = delete;
    BNode& operator=(const BNode&) = delete;

    [[nodiscard]] status_t InitCheck() const { return fStatus; }
    status_t SetTo(const char* path);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    status_t SetTo(const BDirectory* directory, const char* path);
    void Unset();

    // Answers the attribute's size, or a negative status: B_ENTRY_NOT_FOUND
    // when the node has no such attribute, B_BUFFER_OVERFLOW when it does
    // not fit.
    virtual ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
        size_t size) const;
    // Answers the number of bytes written, or a negative status.
    virtual ssize_t WriteAttr(const char* name, type_code type, off_t offset,
        const void* buffer, size_t size);
    virtual status_t RemoveAttr(const char* name);

    // Writes the node's data and metadata through to the device.
    [[nodiscard]] status_t Sync();

protected:
    // Opens `path` with the flags of open(2) and becomes that node; the
    // storage subclasses choose their flags and checks.
    status_t OpenNode(const char* path, int flags);
    // The absolute path the node was opened with; "" when uninitialised.
    const std::string& NodePath() const { return fPath; }
    int Descriptor() const { return fDescriptor.Get(); }
    void Adopt(FileDescriptor descriptor, const std::string& path);
    status_t Fail(status_t status);

    // Resolves a path given relative to a directory, or as is when absolute.
    static status_t ResolvePath(const BDirectory* directory, const char* path,
        std::string* result);

private:
    FileDescriptor fDescriptor;
    std::string fPath;
    status_t fStatus = B_NO_INIT;
};

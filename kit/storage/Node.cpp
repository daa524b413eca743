/*
 * Opens a path, owns the resulting descriptor and works on the node's extended attributes through
 * it. The SetTo overloads resolve their argument to a path and go through OpenNode, which drops
 * the previous node first, so a failed SetTo does not keep the old one. Adopt and Fail set the
 * descriptor, path and status together: the descriptor is open exactly when the status is B_OK.
 * Subclasses call OpenNode with flags of their own.
 */
#include "Node.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Directory.h"
#include "Entry.h"
#include "Path.h"

namespace {

// The name must not be null; the attribute methods check that before they call this.
std::string attribute_key(const char* name)
{
    return std::string("user.") + name;
}

// Translates the errors that have a special meaning for attributes, such as ERANGE for a buffer
// that is too small, and leaves the rest to the general mapping.
status_t attribute_status(int err)
{
    switch (err) {
        case ENODATA: return B_ENTRY_NOT_FOUND;
        case ERANGE: return B_BUFFER_OVERFLOW;
        case ENOTSUP: return B_UNSUPPORTED;
        case E2BIG: return B_BAD_VALUE;
        default: return status_from_errno(err);
    }
}

} // namespace

BNode::BNode(const char* path)
{
    SetTo(path);
}

BNode::BNode(const entry_ref* ref)
{
    SetTo(ref);
}

BNode::BNode(const BEntry* entry)
{
    SetTo(entry);
}

BNode::BNode(const BDirectory* directory, const char* path)
{
    SetTo(directory, path);
}

// The descriptor is closed by the destructor of fDescriptor.
BNode::~BNode() = default;

// Non-blocking, so that a FIFO or a device does not hang the open.
status_t BNode::SetTo(const char* path)
{
    return OpenNode(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
}

status_t BNode::SetTo(const entry_ref* ref)
{
    if (ref == nullptr || !ref->IsSet())
        return Fail(B_BAD_VALUE);
    return SetTo(ref->Path().c_str());
}

status_t BNode::SetTo(const BEntry* entry)
{
    BPath path;
    if (entry == nullptr || entry->GetPath(&path) != B_OK)
        return Fail(B_BAD_VALUE);
    return SetTo(path.Path());
}

status_t BNode::SetTo(const BDirectory* directory, const char* path)
{
    std::string resolved;
    status_t status = ResolvePath(directory, path, &resolved);
    if (status != B_OK)
        return Fail(status);
    return SetTo(resolved.c_str());
}

void BNode::Unset()
{
    fDescriptor.Reset();
    fPath.clear();
    fStatus = B_NO_INIT;
}

status_t BNode::OpenNode(const char* path, int flags)
{
    Unset();
    BPath absolute(path);
    if (absolute.InitCheck() != B_OK)
        return Fail(absolute.InitCheck());
    // O_CLOEXEC keeps the descriptor from programs started with exec. The mode 0666 matters only
    // when the flags hold O_CREAT, and the umask reduces it.
    int fd = ::open(absolute.Path(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail(status_from_errno(errno));
    Adopt(FileDescriptor(fd), absolute.Path());
    return B_OK;
}

void BNode::Adopt(FileDescriptor descriptor, const std::string& path)
{
    // Takes over ownership; a descriptor still held is closed by the move assignment.
    fDescriptor = std::move(descriptor);
    fPath = path;
    fStatus = B_OK;
}

status_t BNode::Fail(status_t status)
{
    // Must come before the assignment, since Unset sets fStatus to B_NO_INIT and would wipe out
    // the error.
    Unset();
    fStatus = status;
    return status;
}

status_t BNode::ResolvePath(const BDirectory* directory, const char* path,
    std::string* result)
{
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    BPath resolved;
    // The directory is used only for a relative path, so it may be null with an absolute one.
    // *result is written only on success.
    if (path[0] == '/')
        resolved.SetTo(path);
    else
        resolved.SetTo(directory, path);
    if (resolved.InitCheck() != B_OK)
        return resolved.InitCheck();
    *result = resolved.Path();
    return B_OK;
}

ssize_t BNode::ReadAttr(const char* name, type_code /*type*/, off_t offset, void* buffer,
    size_t size) const
{
    if (fStatus != B_OK)
        return B_NO_INIT;
    if (name == nullptr || name[0] == '\0' || offset != 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    // A size of 0 asks for the length alone: a 12-byte attribute answers 12 with size 0, and
    // B_BUFFER_OVERFLOW with size 8.
    ssize_t length = fgetxattr(fDescriptor.Get(), attribute_key(name).c_str(), buffer, size);
    return length < 0 ? attribute_status(errno) : length;
}

ssize_t BNode::WriteAttr(const char* name, type_code /*type*/, off_t offset,
    const void* buffer, size_t size)
{
    if (fStatus != B_OK)
        return B_NO_INIT;
    if (name == nullptr || name[0] == '\0' || offset != 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    // The flags 0 create the attribute or replace its old value. The value is stored whole or not
    // at all, so success means that size bytes were written.
    if (fsetxattr(fDescriptor.Get(), attribute_key(name).c_str(), buffer, size, 0) != 0)
        return attribute_status(errno);
    return static_cast<ssize_t>(size);
}

status_t BNode::RemoveAttr(const char* name)
{
    if (fStatus != B_OK)
        return B_NO_INIT;
    if (name == nullptr || name[0] == '\0')
        return B_BAD_VALUE;
    // Removing an attribute that does not exist is an error, B_ENTRY_NOT_FOUND by way of ENODATA.
    if (fremovexattr(fDescriptor.Get(), attribute_key(name).c_str()) != 0)
        return attribute_status(errno);
    return B_OK;
}

status_t BNode::Sync()
{
    if (fStatus != B_OK)
        return B_NO_INIT;
    // Blocks until the device reports the data as written, so a delayed write error can surface
    // here.
    return fsync(fDescriptor.Get()) == 0 ? B_OK : status_from_errno(errno);
}

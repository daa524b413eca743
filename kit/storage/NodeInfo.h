#pragma once
// The file type of a node: a MIME type in the freedesktop extended attribute
// "user.mime_type", which desktops and file managers read.
//
// On a file system without extended attributes SetType answers B_OK and
// stores nothing (a missing type is not worth failing a save for), while
// GetType answers B_UNSUPPORTED. A node without a type answers
// B_ENTRY_NOT_FOUND from GetType.

#include "StorageDefs.h"
#include "SupportDefs.h"

class BNode;

class BNodeInfo {
public:
    BNodeInfo() = default;
    explicit BNodeInfo(BNode* node);   // not owned; must outlive this object

    status_t SetTo(BNode* node);
    [[nodiscard]] status_t InitCheck() const;

    // Copies the type into a buffer of B_MIME_TYPE_LENGTH bytes.
    [[nodiscard]] status_t GetType(char* type) const;
    // A null or empty type removes it; an invalid one answers B_BAD_VALUE.
    [[nodiscard]] status_t SetType(const char* type);

private:
    BNode* fNode = nullptr;
};

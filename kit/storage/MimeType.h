#pragma once
// A MIME type string ("supertype/subtype", or a supertype alone).
//
// The desktop's MIME database is not this program's to change: installing
// and describing a type answer B_OK and change nothing, and the database
// questions (preferred application, application hint) answer
// B_ENTRY_NOT_FOUND.

#include <string>

#include "EntryRef.h"
#include "StorageDefs.h"
#include "SupportDefs.h"

class BMimeType {
public:
    BMimeType() = default;
    explicit BMimeType(const char* type);

    // B_BAD_VALUE (and uninitialised) for a string that is not a valid type.
    status_t SetTo(const char* type);
    void Unset();
    [[nodiscard]] status_t InitCheck() const { return fStatus; }

    // The type as given; nullptr when uninitialised.
    const char* Type() const;
    bool IsValid() const { return fStatus == B_OK; }
    // Letters, digits and !#$&-^_.+ in a supertype and an optional subtype,
    // shorter than B_MIME_TYPE_LENGTH.
    static bool IsValid(const char* type);

    bool IsInstalled() const { return false; }
    status_t Install() { return B_OK; }
    status_t SetShortDescription(const char*) { return B_OK; }
    status_t SetLongDescription(const char*) { return B_OK; }
    status_t SetPreferredApp(const char*) { return B_OK; }
    [[nodiscard]] status_t GetPreferredApp(char* signature) const;
    [[nodiscard]] status_t GetAppHint(entry_ref* ref) const;

private:
    std::string fType;
    status_t fStatus = B_NO_INIT;
};

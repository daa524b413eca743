#pragma once
// What a message knows of its field types: which type codes it stores, the
// size of a value of each fixed-size type, and the checks a value must pass
// before it is stored (from a caller or from a flattened message).

#include <string>
#include <string_view>

#include "EntryRef.h"
#include "SupportDefs.h"

namespace tbx {

// Every type code of TypeConstants.h except B_ANY_TYPE, which is only a
// wildcard for queries. Other codes are refused: data of the program's own
// kinds goes into B_RAW_TYPE fields.
bool IsStorableType(type_code type);

// Bytes of one value of a type whose values all have one size (int32, BRect,
// ...); 0 for the variable-size types (strings, refs, messages) and for raw data.
size_t FixedSizeOf(type_code type);

// Bytes per word for byte-order conversion of a fixed-size value.
size_t WordSizeOf(type_code type);

// Pointers and messengers mean something only inside this process.
bool IsProcessLocal(type_code type);

// Checks one value in its stored form: a bool is 0 or 1; a string has no NUL
// byte (it is stored without its terminator); a ref is an encoded ref.
[[nodiscard]] status_t CheckValue(type_code type, const char* data, size_t size);

// The stored form of an entry_ref: the directory and the leaf name, each as
// a little-endian 32-bit length and its bytes. Neither holds a NUL; the leaf
// is empty (an unset ref) or a valid leaf name.
[[nodiscard]] status_t EncodeRef(const entry_ref& ref, std::string* encoded);
[[nodiscard]] status_t DecodeRef(const char* data, size_t size, entry_ref* ref);

bool HasNul(std::string_view bytes);

}   // namespace tbx

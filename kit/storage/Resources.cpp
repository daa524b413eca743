/*
 * Looks up built-in data in a table that it refers to but does not copy. The two Find overloads
 * scan the table in order, and the loading, finding and testing methods only shape their result: a
 * pointer, a status or a bool. CountResources answers 0 without a table, which keeps the loops and
 * index checks from touching a null one. One shared instance serves the program's own resources
 * and is filled through tbx_set_app_resources.
 */
#include "Resources.h"

#include <cstring>
#include <mutex>

namespace {

// A miss gives null and a size of 0, so `size` is written in both cases when it is wanted.
const void* answer(const tbx_resource* resource, size_t* size)
{
    if (size != nullptr)
        *size = resource != nullptr ? resource->size : 0;
    return resource != nullptr ? resource->data : nullptr;
}

// The out values are also written on a miss, as null and 0, so the caller keeps no stale pointer.
status_t status_of(const tbx_resource* resource, const void** data, size_t* size)
{
    if (data != nullptr)
        *data = resource != nullptr ? resource->data : nullptr;
    if (size != nullptr)
        *size = resource != nullptr ? resource->size : 0;
    return resource != nullptr ? B_OK : B_ENTRY_NOT_FOUND;
}

BResources sAppResources;
const tbx_resource_table* sAppTable = nullptr;
// Serialises only the callers that set the table; sAppTable is what they compare against.
std::mutex sAppTableLock;

} // namespace

BResources* tbx_app_resources()
{
    return &sAppResources;
}

void tbx_set_app_resources(const tbx_resource_table* table)
{
    std::lock_guard<std::mutex> guard(sAppTableLock);
    // Readers take no lock: the table is set before they come, and setting
    // it again writes nothing.
    if (table == sAppTable)
        return;
    sAppTable = table;
    sAppResources.SetTo(table);
}

status_t BResources::SetTo(const tbx_resource_table* table)
{
    fTable = table;
    return InitCheck();
}

// The first match wins if a type and id occur twice.
const tbx_resource* BResources::Find(type_code type, int32 id) const
{
    for (int32 index = 0; index < CountResources(); index++) {
        const tbx_resource& item = fTable->items[index];
        if (item.type == type && item.id == id)
            return &item;
    }
    return nullptr;
}

const tbx_resource* BResources::Find(type_code type, const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (int32 index = 0; index < CountResources(); index++) {
        const tbx_resource& item = fTable->items[index];
        // strcmp needs a name in every entry of the matching type, and it tells upper from lower
        // case.
        if (item.type == type && std::strcmp(item.name, name) == 0)
            return &item;
    }
    return nullptr;
}

const void* BResources::LoadResource(type_code type, int32 id, size_t* size) const
{
    return answer(Find(type, id), size);
}

const void* BResources::LoadResource(type_code type, const char* name, size_t* size) const
{
    return answer(Find(type, name), size);
}

status_t BResources::FindResource(type_code type, int32 id, const void** data,
    size_t* size) const
{
    return status_of(Find(type, id), data, size);
}

status_t BResources::FindResource(type_code type, const char* name, const void** data,
    size_t* size) const
{
    if (name == nullptr) {
        // Called for its side effect of clearing the out values; its status is dropped in favour
        // of B_BAD_VALUE.
        status_of(nullptr, data, size);
        return B_BAD_VALUE;
    }
    return status_of(Find(type, name), data, size);
}

bool BResources::HasResource(type_code type, int32 id) const
{
    return Find(type, id) != nullptr;
}

bool BResources::HasResource(type_code type, const char* name) const
{
    return Find(type, name) != nullptr;
}

int32 BResources::CountResources() const
{
    return fTable != nullptr ? static_cast<int32>(fTable->count) : 0;
}

bool BResources::GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
    const char** nameFound, size_t* lengthFound) const
{
    if (byIndex < 0 || byIndex >= CountResources())
        return false;
    const tbx_resource& item = fTable->items[byIndex];
    if (typeFound != nullptr)
        *typeFound = item.type;
    if (idFound != nullptr)
        *idFound = item.id;
    if (nameFound != nullptr)
        *nameFound = item.name;
    if (lengthFound != nullptr)
        *lengthFound = item.size;
    return true;
}

// `andIndex` counts only entries of this type. The overload with one out pointer fewer takes an id
// in the same place, so the number of arguments decides what the integer means.
bool BResources::GetResourceInfo(type_code byType, int32 andIndex, int32* idFound,
    const char** nameFound, size_t* lengthFound) const
{
    int32 seen = 0;
    for (int32 index = 0; index < CountResources(); index++) {
        if (fTable->items[index].type != byType)
            continue;
        // With types A, B, A and `andIndex` 1, the first A makes `seen` 1, B is skipped and the
        // entry at 2 matches. A negative index matches nothing. The nullptr selects the overload
        // by overall index.
        if (seen++ == andIndex)
            return GetResourceInfo(index, nullptr, idFound, nameFound, lengthFound);
    }
    return false;
}

bool BResources::GetResourceInfo(type_code byType, int32 andId, const char** nameFound,
    size_t* lengthFound) const
{
    // Goes through Find, so it describes the same entry that LoadResource would return for this
    // type and id.
    const tbx_resource* item = Find(byType, andId);
    if (item == nullptr)
        return false;
    if (nameFound != nullptr)
        *nameFound = item->name;
    if (lengthFound != nullptr)
        *lengthFound = item->size;
    return true;
}

bool BResources::GetResourceInfo(type_code byType, const char* andName, int32* idFound,
    size_t* lengthFound) const
{
    const tbx_resource* item = Find(byType, andName);
    if (item == nullptr)
        return false;
    if (idFound != nullptr)
        *idFound = item->id;
    if (lengthFound != nullptr)
        *lengthFound = item->size;
    return true;
}

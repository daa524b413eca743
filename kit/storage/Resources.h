#pragma once
// Data built into the program: pictures, icons and other files turned into
// byte arrays at build time by the CMake function tbx_add_resources
// (cmake/Resources.cmake), and looked up by type code plus name or id.
//
//     tbx_add_resources(<target> NAME <table>
//         [TYPE <code>] FILES <file>...
//         [TYPE <code>] [ID <number>] ENTRY <resource name> <file> ...)
//
// FILES registers each file under its name without the last extension,
// ENTRY under an explicit name. TYPE sets the four-character type of the
// entries that follow ('PNG ' pictures, 'BBMP' archived bitmaps, 'ICON'
// icons); without it, .png files are 'PNG '. ID gives the next entry its
// id; the others count from 1 in the order given. The table is reached
// through the function tbx_resource_table_<table>() (declare it with
// TBX_DECLARE_RESOURCE_TABLE), which also keeps the data from being dropped
// by the linker: it refers to every array.
//
// The data lives as long as the program and is never freed; every pointer
// handed out stays valid. A resource's bytes are followed by one zero byte
// that its size does not count, so text resources can be read as strings.

#include "SupportDefs.h"

struct tbx_resource {
    type_code type;
    int32 id;
    const char* name;
    const void* data;
    size_t size;
};

struct tbx_resource_table {
    const tbx_resource* items;
    size_t count;
};

#define TBX_DECLARE_RESOURCE_TABLE(table) \
    const tbx_resource_table* tbx_resource_table_##table()

class BResources {
public:
    BResources() = default;
    // Inline, so that a table's owner needs nothing else of the kit.
    explicit BResources(const tbx_resource_table* table) : fTable(table) {}

    // B_NO_INIT without a table.
    [[nodiscard]] status_t InitCheck() const { return fTable != nullptr ? B_OK : B_NO_INIT; }
    status_t SetTo(const tbx_resource_table* table);

    // The resource's bytes, or nullptr when there is none; `size` (may be
    // null) receives its length.
    const void* LoadResource(type_code type, int32 id, size_t* size) const;
    const void* LoadResource(type_code type, const char* name, size_t* size) const;
    // As LoadResource, answering B_ENTRY_NOT_FOUND (B_BAD_VALUE for a null
    // name) instead of a null pointer.
    [[nodiscard]] status_t FindResource(type_code type, int32 id, const void** data, size_t* size) const;
    [[nodiscard]] status_t FindResource(type_code type, const char* name, const void** data,
        size_t* size) const;
    bool HasResource(type_code type, int32 id) const;
    bool HasResource(type_code type, const char* name) const;

    int32 CountResources() const;
    // Information about the index-th resource of all, of one type, or the one
    // with a type and id or name; false when there is none. Every out
    // pointer may be null.
    bool GetResourceInfo(int32 byIndex, type_code* typeFound, int32* idFound,
        const char** nameFound, size_t* lengthFound) const;
    bool GetResourceInfo(type_code byType, int32 andIndex, int32* idFound,
        const char** nameFound, size_t* lengthFound) const;
    bool GetResourceInfo(type_code byType, int32 andId, const char** nameFound,
        size_t* lengthFound) const;
    bool GetResourceInfo(type_code byType, const char* andName, int32* idFound,
        size_t* lengthFound) const;

private:
    const tbx_resource* Find(type_code type, int32 id) const;
    const tbx_resource* Find(type_code type, const char* name) const;

    const tbx_resource_table* fTable = nullptr;
};

// The resources built into the program itself. The kit knows no program: the
// program hands its table over with tbx_set_app_resources as it starts,
// before any thread asks for them (until then the set is empty). Never null,
// lives as long as the program.
BResources* tbx_app_resources();
// Setting the table that is already set changes nothing, so more than one
// part of a program may make sure of it.
void tbx_set_app_resources(const tbx_resource_table* table);

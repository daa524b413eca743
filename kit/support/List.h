#pragma once
// An ordered list of untyped pointers. It owns nothing it holds.

#include <vector>

#include "SupportDefs.h"

// Stores pointers in order and offers access by index or by address, with duplicates and null
// allowed as items.
class BList {
public:
    explicit BList(int32 blockSize = 20);
    // Copies the pointers, not their targets, so both lists then refer to the same objects.
    BList(const BList& other) = default;
    BList& operator=(const BList& other) = default;

    bool AddItem(void* item);
    bool AddItem(void* item, int32 index);
    bool AddList(const BList* list);
    bool RemoveItem(void* item);
    void* RemoveItem(int32 index);
    bool RemoveItems(int32 index, int32 count);
    bool ReplaceItem(int32 index, void* item);
    bool MoveItem(int32 fromIndex, int32 toIndex);
    bool SwapItems(int32 indexA, int32 indexB);
    void MakeEmpty();

    void* ItemAt(int32 index) const;
    void* FirstItem() const;
    void* LastItem() const;
    int32 IndexOf(const void* item) const;
    bool HasItem(const void* item) const;
    int32 CountItems() const;
    bool IsEmpty() const;

    // Adding items may move the storage, so fetch this pointer again after a change.
    void** Items() { return fItems.data(); }

private:
    void Reserve();

    std::vector<void*> fItems;
    int32 fBlockSize;
};

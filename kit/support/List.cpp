/*
 * Keeps the pointers in a vector and puts index checks in front of it: a bad index gives false or
 * null and leaves the list as it was. Lookups by pointer go through IndexOf, and the first and
 * last item go through ItemAt, so the checks sit in few places. Removing or clearing drops
 * pointers without freeing what they point to.
 */
#include "List.h"

#include <algorithm>

BList::BList(int32 blockSize) : fBlockSize(blockSize > 0 ? blockSize : 1) {}

void BList::Reserve()
{
    // Grows in whole blocks, as the block size promises.
    if (fItems.size() == fItems.capacity())
        fItems.reserve(fItems.size() + static_cast<size_t>(fBlockSize));
}

bool BList::AddItem(void* item)
{
    Reserve();
    fItems.push_back(item);
    return true;
}

// An index equal to the count is allowed and appends.
bool BList::AddItem(void* item, int32 index)
{
    if (index < 0 || index > CountItems())
        return false;
    Reserve();
    fItems.insert(fItems.begin() + index, item);
    return true;
}

bool BList::AddList(const BList* list)
{
    if (list == nullptr)
        return false;
    std::vector<void*> copy = list->fItems;   // the list may be this one
    // Inserting a vector's own range into itself is not allowed, hence the copy: [A, B] added to
    // itself gives [A, B, A, B].
    fItems.insert(fItems.end(), copy.begin(), copy.end());
    return true;
}

// Removes the first match; later duplicates stay.
bool BList::RemoveItem(void* item)
{
    int32 index = IndexOf(item);
    if (index < 0)
        return false;
    fItems.erase(fItems.begin() + index);
    return true;
}

// Null means a bad index, but also a stored null pointer; compare CountItems to tell them apart.
void* BList::RemoveItem(int32 index)
{
    if (index < 0 || index >= CountItems())
        return nullptr;
    void* item = fItems[index];
    fItems.erase(fItems.begin() + index);
    return item;
}

bool BList::RemoveItems(int32 index, int32 count)
{
    if (index < 0 || count < 0 || index > CountItems())
        return false;
    // Clipped before adding, so that no count can overflow the sum.
    int32 end = index + std::min(count, CountItems() - index);
    // With 5 items, index 3 and count 10, the end is 3 + min(10, 2) = 5, so items 3 and 4 go.
    fItems.erase(fItems.begin() + index, fItems.begin() + end);
    return true;
}

bool BList::ReplaceItem(int32 index, void* item)
{
    if (index < 0 || index >= CountItems())
        return false;
    fItems[index] = item;
    return true;
}

bool BList::MoveItem(int32 fromIndex, int32 toIndex)
{
    int32 count = CountItems();
    if (fromIndex < 0 || fromIndex >= count || toIndex < 0 || toIndex >= count)
        return false;
    void* item = fItems[fromIndex];
    fItems.erase(fItems.begin() + fromIndex);
    // The target counts positions after the removal: moving 0 to 2 in [A, B, C, D] gives [B, C, A,
    // D].
    fItems.insert(fItems.begin() + toIndex, item);
    return true;
}

bool BList::SwapItems(int32 indexA, int32 indexB)
{
    int32 count = CountItems();
    if (indexA < 0 || indexA >= count || indexB < 0 || indexB >= count)
        return false;
    std::swap(fItems[indexA], fItems[indexB]);
    return true;
}

void BList::MakeEmpty() { fItems.clear(); }

void* BList::ItemAt(int32 index) const
{
    if (index < 0 || index >= CountItems())
        return nullptr;
    return fItems[index];
}

void* BList::FirstItem() const { return ItemAt(0); }
// On an empty list this asks for index -1, which ItemAt answers with null.
void* BList::LastItem() const { return ItemAt(CountItems() - 1); }

int32 BList::IndexOf(const void* item) const
{
    auto it = std::find(fItems.begin(), fItems.end(), item);
    return it == fItems.end() ? -1 : static_cast<int32>(it - fItems.begin());
}

bool BList::HasItem(const void* item) const { return IndexOf(item) >= 0; }
int32 BList::CountItems() const { return static_cast<int32>(fItems.size()); }
bool BList::IsEmpty() const { return fItems.empty(); }

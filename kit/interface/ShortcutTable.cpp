/*
 * Keeps at most one entry for a key and its modifiers, and sends that entry's message when a key
 * message matches. Add() stores the key in lower case with only Shift and Option kept, and Find()
 * brings what it is asked for into the same form, so the two compare directly. Invoke() has to
 * test for Command itself, since that form no longer holds it.
 */
#include "ShortcutTable.h"

#include <algorithm>
#include <cctype>

#include "InterfaceDefs.h"

namespace {

uint32 Key(uint32 key)
{
    return static_cast<uint32>(std::tolower(static_cast<int>(key)));
}

// Only Shift and Option tell shortcuts apart; Command is always held.
uint32 Modifiers(uint32 modifiers)
{
    return modifiers & (B_SHIFT_KEY | B_OPTION_KEY);
}

}   // namespace

struct ShortcutTable::Shortcut {
    uint32 key;
    uint32 modifiers;
    std::unique_ptr<BMessage> message;
    BMessenger target;
};

ShortcutTable::ShortcutTable() = default;
ShortcutTable::~ShortcutTable() = default;

void ShortcutTable::Add(uint32 key, uint32 modifiers, std::unique_ptr<BMessage> message,
    BMessenger target)
{
    // Find() answers the first match, so an older entry left in place would hide the new one.
    Remove(key, modifiers);
    auto shortcut = std::make_unique<Shortcut>();
    shortcut->key = Key(key);
    shortcut->modifiers = Modifiers(modifiers);
    shortcut->message = std::move(message);
    shortcut->target = target;
    fShortcuts.push_back(std::move(shortcut));
}

void ShortcutTable::Remove(uint32 key, uint32 modifiers)
{
    // Without a match this is null, which equals no stored entry, so nothing is erased.
    const Shortcut* found = Find(key, modifiers);
    fShortcuts.erase(std::remove_if(fShortcuts.begin(), fShortcuts.end(),
                         [found](const std::unique_ptr<Shortcut>& s) { return s.get() == found; }),
        fShortcuts.end());
}

bool ShortcutTable::Has(uint32 key, uint32 modifiers) const
{
    return Find(key, modifiers) != nullptr;
}

bool ShortcutTable::Invoke(const BMessage& keyMessage) const
{
    uint32 modifiers = static_cast<uint32>(keyMessage.GetInt32("modifiers", 0));
    if ((modifiers & B_COMMAND_KEY) == 0)
        return false;
    const Shortcut* found
        = Find(static_cast<uint32>(keyMessage.GetInt32("raw_char", 0)), modifiers);
    if (found == nullptr)
        return false;
    // The message stays the table's own, so the shortcut can be used again.
    found->target.SendMessage(found->message.get());
    return true;
}

const ShortcutTable::Shortcut* ShortcutTable::Find(uint32 key, uint32 modifiers) const
{
    uint32 lower = Key(key);
    uint32 mods = Modifiers(modifiers);
    for (const std::unique_ptr<Shortcut>& s : fShortcuts)
        if (s->key == lower && s->modifiers == mods)
            return s.get();
    return nullptr;
}

#pragma once
// A window's keyboard shortcuts: Command (Ctrl) + a key, with Shift and
// Option as extra modifiers, each posting its own message to its target.
// Keys match without regard to case.

#include <memory>
#include <vector>

#include "Message.h"
#include "Messenger.h"

class ShortcutTable {
public:
    ShortcutTable();
    ~ShortcutTable();

    // Takes the message; replaces a shortcut of the same key and modifiers.
    void Add(uint32 key, uint32 modifiers, std::unique_ptr<BMessage> message, BMessenger target);
    void Remove(uint32 key, uint32 modifiers);
    bool Has(uint32 key, uint32 modifiers) const;
    // Sends the message of the shortcut a key message (with Command held)
    // matches; answers whether one did.
    bool Invoke(const BMessage& keyMessage) const;

private:
    struct Shortcut;
    const Shortcut* Find(uint32 key, uint32 modifiers) const;

    std::vector<std::unique_ptr<Shortcut>> fShortcuts;
};

#pragma once
// The preferences: one message of named fields, kept in the file
// "Tamborix_prefs" of the user's settings directory between runs. Every part
// of the program reads and changes gPrefs with the message's own field
// operations; a writer first removes all values of its key, then adds the
// new ones.
//
// Life: main() calls gPrefs.Load() before it creates the application, and
// gPrefs.Save() after the application is gone. A program that ends
// abnormally writes nothing, so the file keeps the previous run's state.
//
// Locking: gPrefs is read by window threads and changed by the application
// thread. Every access holds gPrefs.Lock() from its first to its last
// field operation (a RemoveName and the AddString calls that follow it are
// one access), so no reader sees a key half rewritten. The lock is
// recursive. Load and Save take it themselves.

#include <mutex>

#include <Message.h>
#include <Path.h>

class Prefs : public BMessage {
public:
    Prefs() = default;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Replaces the content by the file's. A missing, unreadable or damaged
    // file leaves the preferences empty; nothing is reported, and the next
    // Save writes a valid file over it.
    void Load();
    // Writes the content to the file, replacing it atomically; creates the
    // settings directory when needed. The status is for tests and logs; the
    // program goes on either way.
    status_t Save();

    [[nodiscard]] bool Lock();
    void Unlock();

    // The settings file: the settings directory and "Tamborix_prefs".
    static status_t PrefsPath(BPath* path, bool createDirectory = false);

private:
    std::recursive_mutex fLock;
};

extern Prefs gPrefs;

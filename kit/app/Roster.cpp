/*
 * Finds the program for an application signature, starts it, and records documents in the
 * desktop's recent list. FindApp checks the signature, searches the desktop entries and, when none
 * fits, looks beside the running program; both searches fill the same command vector, program
 * first. Launch appends its arguments to that command, while AddToRecentDocuments stores its
 * program as the one that opens the document. IsRunning does not search for a program: it tries to
 * connect to the application's socket.
 */
#include "Roster.h"

#include <dirent.h>
#include <glib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "AppSocket.h"
#include "Application.h"
#include "DetachedProcess.h"
#include "EntryRef.h"
#include "File.h"
#include "NodeInfo.h"
#include "StorageDefs.h"

namespace {

const BRoster kRoster;

struct GFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

struct KeyFileDeleter {
    void operator()(GKeyFile* f) const { g_key_file_free(f); }
};
struct BookmarkDeleter {
    void operator()(GBookmarkFile* f) const { g_bookmark_file_free(f); }
};
struct ErrorDeleter {
    void operator()(GError* e) const { g_error_free(e); }
};

std::string environment_or(const char* name, const std::string& fallback)
{
    // An empty variable counts as unset, so an empty XDG_DATA_HOME gives the fallback and not
    // "/applications".
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : fallback;
}

std::string home_directory()
{
    return environment_or("HOME", "/");
}

std::vector<std::string> application_folders()
{
    // The order is the order of precedence: the user's own folder first, then the XDG_DATA_DIRS
    // folders as listed, and the search stops at the first match.
    std::vector<std::string> folders;
    folders.push_back(environment_or("XDG_DATA_HOME", home_directory() + "/.local/share") + "/applications");
    const std::string dirs = environment_or("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    size_t start = 0;
    while (start <= dirs.size()) {
        // Clamping npos to the size lets the last piece end like the others. "/a::/b" (size 6)
        // gives 0 to 2, 3 to 3 and 4 to 6: the empty piece is skipped, and start = 7 ends the
        // loop.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start)
            folders.push_back(dirs.substr(start, end - start) + "/applications");
        start = end + 1;
    }
    return folders;
}

bool is_executable_file(const std::string& path)
{
    struct stat info;
    // The check for a regular file is needed because access() with X_OK also succeeds for a folder
    // that may be searched.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program a bare name means: itself when it holds a slash, else the
// first executable of that name in PATH.
std::string resolve_program(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return is_executable_file(name) ? name : std::string();
    const std::string path = environment_or("PATH", "/usr/local/bin:/usr/bin:/bin");
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find(':', start), path.size());
        const std::string candidate = path.substr(start, end - start) + "/" + name;
        // An empty piece of PATH is skipped, not taken as the current folder.
        if (end > start && is_executable_file(candidate))
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// The words of an Exec line, without its field codes ("%f", "%U", ...);
// "%%" is a plain percent sign.
bool split_exec_line(const char* exec, std::vector<std::string>* command)
{
    gint argc = 0;
    gchar** argv = nullptr;
    if (!g_shell_parse_argv(exec, &argc, &argv, nullptr))
        return false;
    command->clear();
    for (gint i = 0; i < argc; i++) {
        std::string word;
        // Set as soon as a field code is dropped, even when the word holds other text too; it
        // matters only for words that end up empty.
        bool fieldCodeOnly = false;
        for (const char* c = argv[i]; *c != '\0'; c++) {
            // A single percent sign at the very end of a word matches none of the branches and is
            // dropped.
            if (*c != '%') {
                word += *c;
            } else if (c[1] == '%') {
                word += '%';
                c++;
            } else if (c[1] != '\0') {
                fieldCodeOnly = true;
                c++;
            }
        }
        // A word that was nothing but field codes vanishes, while an argument quoted as empty is
        // kept: `app "" %U --x=%f` becomes app, an empty word and --x=.
        if (!word.empty() || !fieldCodeOnly)
            command->push_back(word);
    }
    g_strfreev(argv);
    return !command->empty();
}

bool desktop_entry_command(const std::string& file, const char* signature,
    std::vector<std::string>* command)
{
    // The command may already be overwritten when a later check fails, so callers may read it only
    // after true.
    std::unique_ptr<GKeyFile, KeyFileDeleter> keys(g_key_file_new());
    if (!g_key_file_load_from_file(keys.get(), file.c_str(), G_KEY_FILE_NONE, nullptr))
        return false;
    constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;
    GText named(g_key_file_get_string(keys.get(), kGroup, kSignatureDesktopKey, nullptr));
    if (named == nullptr || strcasecmp(named.get(), signature) != 0)
        return false;
    // A missing Hidden key reads as false, so the entry counts.
    if (g_key_file_get_boolean(keys.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr))
        return false;
    GText exec(g_key_file_get_string(keys.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr));
    if (exec == nullptr || !split_exec_line(exec.get(), command))
        return false;
    // An entry whose program is not installed is passed over, and the search goes on with the next
    // one.
    const std::string program = resolve_program((*command)[0]);
    if (program.empty())
        return false;
    (*command)[0] = program;
    return true;
}

bool find_in_desktop_entries(const char* signature, std::vector<std::string>* command)
{
    for (const std::string& folder : application_folders()) {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
        if (dir == nullptr)
            continue;
        std::vector<std::string> names;
        while (dirent* entry = readdir(dir.get())) {
            const std::string name = entry->d_name;
            // The size check comes first because compare() needs eight characters to look at; a
            // file named just ".desktop" is left out.
            if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0)
                names.push_back(name);
        }
        // readdir() promises no order, so sorting makes the choice repeatable when several entries
        // name the same signature.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (desktop_entry_command(folder + "/" + name, signature, command))
                return true;
        }
    }
    return false;
}

std::string running_program_folder()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    // readlink() writes no terminating zero, so the string is built from the returned length.
    std::string path(buffer, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/'));
}

std::string executable_named(const std::string& folder, const std::string& name)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (dir == nullptr)
        return std::string();
    while (dirent* entry = readdir(dir.get())) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            const std::string candidate = folder + "/" + entry->d_name;
            // A folder can match the name too, and so can several files that differ in case; the
            // first match that is an executable file wins.
            if (is_executable_file(candidate))
                return candidate;
        }
    }
    return std::string();
}

bool find_beside_running_program(const char* signature, std::vector<std::string>* command)
{
    const std::string text = signature;
    const size_t dash = text.rfind('-');
    const size_t dot = text.rfind('.');
    // The last dash decides, and the last dot counts only when there is no dash:
    // "application/editor.demo" gives "demo". A signature that ends in the separator leaves no
    // name and is refused below.
    const size_t cut = dash != std::string::npos ? dash : dot;
    if (cut == std::string::npos || cut + 1 >= text.size())
        return false;
    const std::string name = text.substr(cut + 1);
    const std::string folder = running_program_folder();
    if (folder.empty())
        return false;
    std::string program = executable_named(folder, name);
    // For the name "klangwerk" and a program running from /build/bin, /build/bin/klangwerk is
    // tried as a file first, then /build/bin/klangwerk/klangwerk.
    if (program.empty()) {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
        while (dir != nullptr && program.empty()) {
            dirent* entry = readdir(dir.get());
            if (entry == nullptr)
                break;
            // The loop ends only once a program is found, so a matching folder without one does
            // not stop the search.
            if (strcasecmp(entry->d_name, name.c_str()) == 0)
                program = executable_named(folder + "/" + entry->d_name, name);
        }
    }
    if (program.empty())
        return false;
    *command = {program};
    return true;
}

std::string file_uri(const std::string& path)
{
    // GLib converts absolute paths only; a relative one gives null, hence an empty string, which
    // the caller turns into B_BAD_VALUE.
    GText uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    return uri != nullptr ? uri.get() : std::string();
}

std::string document_type(const std::string& path)
{
    BFile file(path.c_str(), B_READ_ONLY);
    BNodeInfo info(&file);
    char type[B_MIME_TYPE_LENGTH];
    if (info.GetType(type) == B_OK)
        return type;
    return "application/octet-stream";
}

}   // namespace

const BRoster* be_roster = &kRoster;

bool BRoster::IsRunning(const char* signature) const
{
    FileDescriptor connection;
    // Every connection error counts as not running, not just a missing socket.
    return tbx::app_connect_signature(signature, &connection) == B_OK;
}

status_t BRoster::FindApp(const char* signature, std::vector<std::string>* command) const
{
    if (signature == nullptr || command == nullptr || !tbx_is_valid_app_signature(signature))
        return B_BAD_VALUE;
    // The order matters: a program beside the running one is looked for only when no desktop entry
    // fits.
    if (find_in_desktop_entries(signature, command) || find_beside_running_program(signature, command))
        return B_OK;
    return B_ENTRY_NOT_FOUND;
}

status_t BRoster::Launch(const char* signature, const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command;
    if (const status_t status = FindApp(signature, &command); status != B_OK)
        return status;
    // The arguments follow the words of the Exec line, so options fixed there come first.
    command.insert(command.end(), arguments.begin(), arguments.end());
    return start_detached_process(command);
}

status_t BRoster::AddToRecentDocuments(const entry_ref* document, const char* signature) const
{
    if (document == nullptr || !document->IsSet())
        return B_BAD_VALUE;
    // Without a be_app the signature stays null and the call is refused below.
    if (signature == nullptr)
        signature = be_app != nullptr ? be_app->Signature() : nullptr;
    if (signature == nullptr || signature[0] == '\0')
        return B_BAD_VALUE;
    const std::string path = document->Path();
    const std::string uri = file_uri(path);
    if (uri.empty())
        return B_BAD_VALUE;

    std::string folder = environment_or("XDG_DATA_HOME", home_directory() + "/.local/share");
    // The result is not looked at: when the folder cannot be made, writing the list fails below
    // with B_IO_ERROR.
    g_mkdir_with_parents(folder.c_str(), 0700);
    const std::string list = folder + "/recently-used.xbel";
    std::unique_ptr<GBookmarkFile, BookmarkDeleter> bookmarks(g_bookmark_file_new());
    GError* rawError = nullptr;
    if (!g_bookmark_file_load_from_file(bookmarks.get(), list.c_str(), &rawError)) {
        // Takes ownership of the error so that it is freed on leaving the block. A missing file is
        // no damage, and the empty list made above is used as it is.
        std::unique_ptr<GError, ErrorDeleter> error(rawError);
        // A damaged list is started afresh rather than left to block ours.
        if (!g_error_matches(rawError, G_FILE_ERROR, G_FILE_ERROR_NOENT))
            bookmarks.reset(g_bookmark_file_new());
    }

    std::vector<std::string> command;
    // The name is GLib's program name if set, else the file name of the command found, else the
    // signature.
    std::string name = g_get_prgname() != nullptr ? g_get_prgname() : "";
    std::string exec;
    if (FindApp(signature, &command) == B_OK) {
        // Quoting keeps a path with spaces one word, as in '/opt/my app/x' %u; the code %u stands
        // for the document's URI.
        GText quoted(g_shell_quote(command[0].c_str()));
        exec = std::string(quoted.get()) + " %u";
        if (name.empty())
            name = command[0].substr(command[0].rfind('/') + 1);
    }
    if (name.empty())
        name = signature;
    // With no program found for the signature, the running executable is recorded, or the bare
    // name when its path cannot be read.
    if (exec.empty()) {
        char buffer[4096];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        const std::string self = length > 0 ? std::string(buffer, static_cast<size_t>(length)) : name;
        GText quoted(g_shell_quote(self.c_str()));
        exec = std::string(quoted.get()) + " %u";
    }
    g_bookmark_file_set_mime_type(bookmarks.get(), uri.c_str(), document_type(path).c_str());
    // GLib keys the entry by this name: the same name again raises its use count and does not add
    // a second application.
    g_bookmark_file_add_application(bookmarks.get(), uri.c_str(), name.c_str(), exec.c_str());
    rawError = nullptr;
    if (!g_bookmark_file_to_file(bookmarks.get(), list.c_str(), &rawError)) {
        std::unique_ptr<GError, ErrorDeleter> error(rawError);
        return B_IO_ERROR;
    }
    return B_OK;
}

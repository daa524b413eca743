/*
 * Installs the song type, desktop entry, icons and default application in the user's XDG folders,
 * as four steps that RegisterSongType runs in order. Each step first looks for what is already
 * there and writes what is lacking, so a repeated run normally changes nothing. Folder paths come
 * from the environment helpers, files are written through write_file, and run_tool refreshes the
 * desktop's databases after a new MIME package or entry. The steps share no state in memory, just
 * the files on disk.
 */
#include "DesktopIntegration.h"

#include <fcntl.h>
#include <glib.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "App.h"
#include "AtomicFile.h"
#include "DesktopFiles.h"
#include "OS.h"
#include "Resources.h"

extern char** environ;

namespace {

constexpr type_code kPngResourceType = 'PNG ';
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
constexpr char kDefaultsGroup[] = "Default Applications";

// A relative value counts as unset, as the XDG rules ask: XDG_DATA_HOME="data" gives the fallback.
std::string environment_or(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : fallback;
}

std::string home()
{
    return environment_or("HOME", "/");
}

std::string user_data_folder()
{
    return environment_or("XDG_DATA_HOME", home() + "/.local/share");
}

std::string user_config_folder()
{
    return environment_or("XDG_CONFIG_HOME", home() + "/.config");
}

// The user's folder comes first, then the system folders in XDG_DATA_DIRS order. An unset or empty
// variable means the two standard folders, and relative parts are skipped.
std::vector<std::string> data_folders()
{
    std::vector<std::string> folders = {user_data_folder()};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    gchar** parts = g_strsplit(dirs != nullptr && dirs[0] != '\0' ? dirs : "/usr/local/share:/usr/share", ":", -1);
    for (gchar** part = parts; *part != nullptr; part++) {
        if ((*part)[0] == '/')
            folders.emplace_back(*part);
    }
    g_strfreev(parts);
    return folders;
}

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool exists_in_data_folders(const std::string& relative)
{
    for (const std::string& folder : data_folders()) {
        if (exists(folder + "/" + relative))
            return true;
    }
    return false;
}

// The part before the last slash is created as a folder, parents included, so the path must hold a
// slash. A folder that exists already is no error.
bool write_file(const std::string& path, const void* data, size_t size)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0)
        return false;
    return atomic_replace_file(path.c_str(), data, size) == B_OK;
}

bool write_text(const std::string& path, const std::string& text)
{
    return write_file(path, text.data(), text.size());
}

// readlink adds no terminator, so its length bounds the text. On failure the result is empty, and
// InstallDesktopEntry then writes nothing.
std::string running_executable()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

// Runs a desktop tool that rebuilds a cache, once, at a first start. It is
// waited for (a little while), so the desktop knows the program when the
// start is over; one that takes longer finishes on its own.
constexpr bigtime_t kToolPatience = 3000000;

void run_tool(const std::vector<std::string>& command)
{
    std::vector<std::string> words = command;
    gchar* program = g_find_program_in_path(words[0].c_str());
    if (program == nullptr)
        return;
    words[0] = program;
    g_free(program);
    // These pointers lead into words, which must stay unchanged until posix_spawn has returned.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return;
    // Times are in microseconds: the child is checked about every 2 ms for up to 3 seconds.
    const bigtime_t end = system_time() + kToolPatience;
    while (system_time() < end) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR))
            return;
        snooze(2000);
    }
    // The thread collects the late child's exit status, so no zombie remains. The process id is
    // captured by value because run_tool returns while the thread still waits.
    std::thread([child] {
        int ignored;
        while (waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// The program of a desktop entry's Exec line, empty when it has none.
std::string entry_program(const std::string& path)
{
    GKeyFile* keys = g_key_file_new();
    std::string program;
    if (g_key_file_load_from_file(keys, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
        // g_key_file_get_string takes off the key file's escaping, then the shell parser takes off
        // the quoting: the reverse of the order in which exec_word puts them on.
        gchar* exec = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
        gint argc = 0;
        gchar** argv = nullptr;
        if (exec != nullptr && g_shell_parse_argv(exec, &argc, &argv, nullptr)) {
            program = argv[0];
            g_strfreev(argv);
        }
        g_free(exec);
    }
    g_key_file_free(keys);
    return program;
}

bool program_exists(const std::string& program)
{
    if (program.empty())
        return false;
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0;
    gchar* found = g_find_program_in_path(program.c_str());
    g_free(found);
    return found != nullptr;
}

// A program's path as the first word of an Exec line: in double quotes
// when it holds a reserved character (with ", `, $ and \ escaped there),
// percent signs doubled, and the key file's own escaping of backslashes.
std::string exec_word(const std::string& path)
{
    // A path such as /a b$c needs quotes. The first loop gives "/a b\$c" with its quotes, and the
    // second doubles the backslash to "/a b\\$c". A percent sign alone needs no quotes: /a%b gives
    // /a%%b.
    const bool plain = path.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos;
    std::string word;
    if (!plain)
        word += '"';
    for (char c : path) {
        if (!plain && (c == '"' || c == '`' || c == '$' || c == '\\'))
            word += '\\';
        if (c == '%')
            word += '%';
        word += c;
    }
    if (!plain)
        word += '"';
    // This pass runs last because the backslashes added for the quoting must be doubled too.
    std::string escaped;
    for (char c : word) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}   // namespace

// The results are ignored, so a failed step does not stop the next. The default application comes
// last because it names the desktop entry that the second step puts in place.
void DesktopIntegration::RegisterSongType()
{
    InstallMimePackage();
    InstallDesktopEntry(running_executable());
    InstallIcons();
    SetDefaultApplication();
}

// True when the package was written, whatever update-mime-database made of it. A package of this
// name in the user's or a system data folder ends the work early.
bool DesktopIntegration::InstallMimePackage()
{
    const std::string relative = std::string("mime/packages/") + kMimePackageName;
    if (exists_in_data_folders(relative))
        return false;
    const std::string mime = user_data_folder() + "/mime";
    if (!write_text(mime + "/packages/" + kMimePackageName, kMimePackage))
        return false;
    run_tool({"update-mime-database", mime});
    return true;
}

// A user entry from an earlier run whose program is gone (a moved build
// tree) is written again; any other existing entry is kept.
bool DesktopIntegration::InstallDesktopEntry(const std::string& executable)
{
    if (executable.empty())
        return false;
    const std::string relative = std::string("applications/") + kDesktopFileName;
    const std::string userEntry = user_data_folder() + "/" + relative;
    for (const std::string& folder : data_folders()) {
        const std::string entry = folder + "/" + relative;
        // A system entry stops the installation by merely being there. The user's own entry does
        // so only if its program can still be found and executed.
        if (exists(entry) && (entry != userEntry || program_exists(entry_program(entry))))
            return false;
    }
    std::string text = kDesktopEntry;
    const std::string exec = "Exec=" + exec_word(executable);
    const size_t line = text.find("Exec=");
    if (line != std::string::npos) {
        const size_t space = text.find(' ', line);
        const size_t end = text.find('\n', line);
        // Only the program word is replaced, so the arguments survive: "Exec=prog %f" with
        // /opt/prog becomes "Exec=/opt/prog %f". With no space before the line's end, the whole
        // line is replaced.
        text.replace(line, (space != std::string::npos && space < end ? space : end) - line, exec);
    }
    if (!write_text(userEntry, text))
        return false;
    run_tool({"update-desktop-database", user_data_folder() + "/applications"});
    return true;
}

bool DesktopIntegration::InstallIcons()
{
    bool wrote = false;
    const std::string theme = user_data_folder() + "/icons/hicolor/";
    for (int size : kIconSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        struct Icon {
            std::string resource;
            std::string file;
        };
        // For size 48 the first resource is "icons/tamborix-48" and its file
        // icons/hicolor/48x48/apps/tamborix.png. Each file is checked on its own, so a partly
        // filled theme is completed, and an icon without a resource is passed over.
        const Icon icons[] = {
            {"icons/tamborix-" + std::to_string(size), "apps/tamborix.png"},
            {"icons/tamborix-song-" + std::to_string(size), "mimetypes/application-x-tamborix-song.png"},
        };
        for (const Icon& icon : icons) {
            const std::string relative = "icons/hicolor/" + folder + "/" + icon.file;
            if (exists_in_data_folders(relative))
                continue;
            size_t length = 0;
            const void* data = BApplication::AppResources()->LoadResource(kPngResourceType,
                icon.resource.c_str(), &length);
            if (data != nullptr && write_file(theme + folder + "/" + icon.file, data, length))
                wrote = true;
        }
    }
    return wrote;
}

// Only where the user has no default for songs yet: the user's own choice
// (or the system's) stands.
bool DesktopIntegration::SetDefaultApplication()
{
    // A default in either list is enough to stop. A new one goes into the first, in the config
    // folder.
    const std::vector<std::string> lists = {user_config_folder() + "/mimeapps.list",
        user_data_folder() + "/applications/mimeapps.list"};
    for (const std::string& list : lists) {
        GKeyFile* keys = g_key_file_new();
        bool set = false;
        if (g_key_file_load_from_file(keys, list.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr))
            set = g_key_file_has_key(keys, kDefaultsGroup, kSongMimeType, nullptr);
        g_key_file_free(keys);
        if (set)
            return false;
    }
    // The list is loaded again so that the user's other entries, comments and translations survive
    // the rewrite. Without an existing file the keys start out empty and a new list is written.
    GKeyFile* keys = g_key_file_new();
    g_key_file_load_from_file(keys, lists[0].c_str(),
        static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS), nullptr);
    g_key_file_set_string(keys, kDefaultsGroup, kSongMimeType, kDesktopFileName);
    gsize length = 0;
    gchar* data = g_key_file_to_data(keys, &length, nullptr);
    g_key_file_free(keys);
    const bool wrote = data != nullptr && write_file(lists[0], data, length);
    g_free(data);
    return wrote;
}

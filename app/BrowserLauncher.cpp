/*
 * Turns a local file into a running browser process. Open makes the file's URL, asks GIO for the
 * Exec line of the default HTML application, has CommandFor split and fill it, and passes the
 * words to Spawn, which finds the program and starts it. When there is no such line, or it cannot
 * be split or started, Open falls back to xdg-open with the same URL.
 */
#include "BrowserLauncher.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "DetachedProcess.h"

namespace {

constexpr char kHtmlType[] = "text/html";

std::string url_for(const std::string& file)
{
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    if (uri == nullptr)
        return std::string();
    std::string result = uri;
    g_free(uri);
    return result;
}

// The Exec line of the desktop's browser, empty when none is set.
std::string preferred_browser_exec()
{
    // GIO learns of changed desktop settings (a new default browser) from
    // file monitors whose news waits in the main context; nobody else runs
    // it in this program.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    GAppInfo* info = g_app_info_get_default_for_type(kHtmlType, FALSE);
    if (info == nullptr)
        return std::string();
    // The string belongs to info, so it is copied before the unref.
    const char* line = g_app_info_get_commandline(info);
    std::string exec = line != nullptr ? line : "";
    g_object_unref(info);
    return exec;
}

std::string find_in_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        // An empty entry, as in "/usr/bin::/bin", is skipped rather than taken as the current
        // directory.
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

}   // namespace

std::vector<std::string> BrowserLauncher::CommandFor(const std::string& exec, const std::string& file,
    const std::string& url)
{
    std::vector<std::string> command;
    gint argc = 0;
    gchar** argv = nullptr;
    // The line is split before the page goes in, so a space in the path stays inside one argument.
    // A line that cannot be split gives an empty command.
    if (!g_shell_parse_argv(exec.c_str(), &argc, &argv, nullptr))
        return command;
    // Only the first page code is filled: "%u %f" yields just the URL.
    bool placed = false;
    for (gint i = 0; i < argc; i++) {
        std::string word;
        bool codeOnly = false;
        for (const char* c = argv[i]; *c != '\0'; c++) {
            if (*c != '%' || c[1] == '\0') {
                word += *c;
                continue;
            }
            const char code = *++c;
            if (code == '%') {
                word += '%';
            } else if ((code == 'u' || code == 'U') && !placed) {
                word += url;
                placed = true;
            } else if ((code == 'f' || code == 'F') && !placed) {
                word += file;
                placed = true;
            } else {
                codeOnly = true;
            }
        }
        // A lone "%i" leaves nothing and is dropped, "--icon=%i" stays as "--icon=", and a quoted
        // "" stays as an empty argument.
        if (!word.empty() || !codeOnly)
            command.push_back(word);
    }
    g_strfreev(argv);
    if (!command.empty() && !placed)
        command.push_back(url);
    return command;
}

status_t BrowserLauncher::Open(const std::string& file)
{
    const std::string url = url_for(file);
    if (url.empty())
        return B_BAD_VALUE;
    const std::string exec = preferred_browser_exec();
    if (!exec.empty()) {
        const std::vector<std::string> command = CommandFor(exec, file, url);
        if (!command.empty() && Spawn(command) == B_OK)
            return B_OK;
    }
    const std::string opener = find_in_path("xdg-open");
    if (opener.empty())
        return B_ENTRY_NOT_FOUND;
    return Spawn({opener, url});
}

// The command must hold at least one word. A first word with a slash is used as it stands.
status_t BrowserLauncher::Spawn(const std::vector<std::string>& command)
{
    std::vector<std::string> words = command;
    if (words[0].find('/') == std::string::npos) {
        words[0] = find_in_path(words[0]);
        if (words[0].empty())
            return B_ENTRY_NOT_FOUND;
    }
    return start_detached_process(words);
}

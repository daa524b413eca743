/*
 * Keeps the synthesizer's settings in one BMessage in the user's settings folder, and picks a
 * default soundfont from a fixed list. Load and Save both get the file from SettingsPath and must
 * agree on the field names. A load that fails leaves the values the object already has.
 */
#include "KlangwerkSettings.h"

#include <algorithm>
#include <filesystem>

#include "FindDirectory.h"
#include "Message.h"
#include "MessageFile.h"
#include "Path.h"

namespace {

constexpr char kFileName[] = "Klangwerk_settings";
constexpr uint32 kSettingsCode = 'KwSe';
constexpr off_t kMaxFileSize = 64 * 1024;
constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

}   // namespace

std::string KlangwerkSettings::DefaultSoundFont()
{
    // The overload with an error code does not throw; a file system error then counts as no such
    // file.
    std::error_code ignored;
    for (const char* path : kSoundFonts) {
        if (std::filesystem::is_regular_file(path, ignored))
            return path;
    }
    // With neither file present the small set's path is still returned, so loading it can fail.
    return kSoundFonts[1];
}

status_t KlangwerkSettings::SettingsPath(std::string* path, bool createFolder)
{
    BPath folder;
    status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &folder, createFolder);
    if (status != B_OK)
        return status;
    status = folder.Append(kFileName);
    if (status != B_OK)
        return status;
    *path = folder.Path();
    return B_OK;
}

void KlangwerkSettings::Load()
{
    std::string path;
    BMessage stored;
    // Reading does not ask for the folder to be created; Save does.
    if (SettingsPath(&path, false) != B_OK
        || ReadMessageFile(path.c_str(), &stored, kMaxFileSize) != B_OK)
        return;
    const char* font = nullptr;
    if (stored.FindString("soundfont", &font) == B_OK && font != nullptr && font[0] != '\0')
        soundFont = font;
    // A missing field keeps its present value. A stored gain of 9.5 comes out as 2.0, a polyphony
    // of 5 as 16.
    gain = std::clamp(stored.GetFloat("gain", gain), kMinGain, kMaxGain);
    reverb = stored.GetBool("reverb", reverb);
    chorus = stored.GetBool("chorus", chorus);
    polyphony = std::clamp(stored.GetInt32("polyphony", polyphony), kMinPolyphony, kMaxPolyphony);
}

status_t KlangwerkSettings::Save() const
{
    std::string path;
    status_t status = SettingsPath(&path, true);
    if (status != B_OK)
        return status;
    BMessage stored(kSettingsCode);
    stored.AddString("soundfont", soundFont.c_str());
    stored.AddFloat("gain", gain);
    stored.AddBool("reverb", reverb);
    stored.AddBool("chorus", chorus);
    stored.AddInt32("polyphony", polyphony);
    return WriteMessageFile(path.c_str(), stored);
}

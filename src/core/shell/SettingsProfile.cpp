// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SettingsProfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/ProfileFile.h"
#include "shell/Settings.h"

namespace sorvel {

namespace {

constexpr const char* kSection = "SOR_VEL";
constexpr const char* kProfileName = "SORVEL.INI";
constexpr const char* kVersionKey = "Version";
constexpr const char* kDirectoryKey = "Default_directory";
constexpr int16_t kWrittenVersion = 100;
// After the path: the file is kept as it is rather than replaced by one without its contents.
constexpr char kUnreadableProfileText[] = " を読み込めなかったため、設定を保存しませんでした。";

struct IntKey {
    const char* name;
    int16_t Settings::*field;
};

// The keys between Version and Default_directory, in profile order.
constexpr IntKey kKeysBeforeDirectory[] = {
    {"Send_Mark", &Settings::Send_Mark},
    {"Send_Blank", &Settings::Send_Blank},
    {"Send_Direct", &Settings::Send_Direct},
    {"Receive_Trig", &Settings::Receive_Trig},
    {"Receive_Cycle", &Settings::Receive_Cycle},
    {"Analize_Mode", &Settings::Analize_Mode},
    {"Analize_SpaceTime", &Settings::Analize_SpaceTime},
    {"Buffer_Loop", &Settings::Buffer_Loop},
    {"Hist_Great3Chr", &Settings::Hist_Great3Chr},
    {"Voice_RegistTime", &Settings::Voice_RegistTime},
    {"Voice_RegistSw", &Settings::Voice_RegistSw},
    {"Voice_RegistMode", &Settings::Voice_RegistMode},
    {"Voice_RegistMax", &Settings::Voice_RegistMax},
};

constexpr IntKey kKeysAfterDirectory[] = {
    {"WindowSize1x", &Settings::WindowSize1x},
    {"WindowSize1y", &Settings::WindowSize1y},
    {"WindowSize2x", &Settings::WindowSize2x},
    {"WindowSize2y", &Settings::WindowSize2y},
};

// The record holds 16 bits: out-of-range text keeps its low 16 bits, as a 16-bit store does.
int16_t ReadField(const ProfileFile& file, const char* key, int16_t defaultValue)
{
    return static_cast<int16_t>(file.ReadInt(kSection, key, defaultValue));
}

void WriteField(ProfileFile& file, const char* key, int16_t value)
{
    file.WriteString(kSection, key, std::to_string(value));
}

} // namespace

std::filesystem::path ProfilePath()
{
    // A relative XDG_CONFIG_HOME is invalid under the base-directory rules and is ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::filesystem::path(config) / "sorvel" / kProfileName;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".config" / "sorvel" / kProfileName;
    return kProfileName;
}

void LoadSettings(const std::filesystem::path& profile)
{
    const Settings defaults;
    const ProfileFile file(profile);
    g_settings.Version = ReadField(file, kVersionKey, defaults.Version);
    for (const IntKey& key : kKeysBeforeDirectory)
        g_settings.*key.field = ReadField(file, key.name, defaults.*key.field);
    g_settings.Default_directory = file.ReadString(kSection, kDirectoryKey, defaults.Default_directory);
    for (const IntKey& key : kKeysAfterDirectory)
        g_settings.*key.field = ReadField(file, key.name, defaults.*key.field);
    ComputeAnalysisTables();
}

BookResult SaveSettings(const std::filesystem::path& profile)
{
    // One edit of the whole section and one replacement of the file: a failure part-way
    // leaves the previous profile, not half of a new one.
    ProfileFile file(profile);
    WriteField(file, kVersionKey, kWrittenVersion);
    for (const IntKey& key : kKeysBeforeDirectory)
        WriteField(file, key.name, g_settings.*key.field);
    file.WriteString(kSection, kDirectoryKey, g_settings.Default_directory.substr(0, kMaxDirectoryBytes));
    for (const IntKey& key : kKeysAfterDirectory)
        WriteField(file, key.name, g_settings.*key.field);
    int error = 0;
    if (file.Commit(&error))
        return {};
    if (error == ProfileFile::kUnreadable) {
        return {BookError::kSaveFailed, profile.string() + kUnreadableProfileText, {}};
    }
    return MakeBookResult(BookErrorFromErrno(error, BookStep::kSaveOpen), profile.string());
}

void LoadSettingsAtStartup(const std::filesystem::path& profile)
{
    LoadSettings(profile);
    if (g_settings.Version == 0)
        SaveSettings(profile);
}

void LoadSettings()
{
    LoadSettings(ProfilePath());
}

BookResult SaveSettings()
{
    return SaveSettings(ProfilePath());
}

void LoadSettingsAtStartup()
{
    LoadSettingsAtStartup(ProfilePath());
}

} // namespace sorvel

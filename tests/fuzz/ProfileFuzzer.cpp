// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the profile reader, as the settings are loaded from it. Besides
// crashes and sanitizer reports it checks that writing one key changes what reads back as that
// key and nothing read from another one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/MemFile.h"
#include "shell/ProfileFile.h"
#include "shell/Settings.h"
#include "shell/SettingsProfile.h"

using sorvel::fuzz::Check;
using sorvel::fuzz::MemFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MemFile input;
    input.Fill(data, size);

    sorvel::LoadSettings(input.path);
    Check(sorvel::g_settings.Default_directory.size() <= sorvel::ProfileFile::kMaxStringBytes);

    sorvel::ProfileFile profile(input.path);
    const std::string version = profile.ReadString("SOR_VEL", "Version", "none");
    const int trigger = profile.ReadInt("SOR_VEL", "Receive_Trig", -1);
    (void)trigger;
    Check(version.size() <= sorvel::ProfileFile::kMaxStringBytes);
    if (profile.WriteString("SOR_VEL", "Receive_Trig", "3")) {
        Check(profile.ReadString("SOR_VEL", "Receive_Trig", "") == "3");
        Check(profile.ReadInt("SOR_VEL", "Receive_Trig", -1) == 3);
        Check(profile.ReadString("SOR_VEL", "Version", "none") == version);
    }
    return 0;
}

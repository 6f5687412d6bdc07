// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/WaveFileDirectory.h"

#include "shell/Settings.h"

namespace sorvel::gui {

std::string WaveFileDirectory(const std::string& chosenPath)
{
    const std::size_t slash = chosenPath.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // A file in the root keeps the root itself.
    std::string directory = chosenPath.substr(0, slash == 0 ? 1 : slash);
    if (directory.size() > sorvel::kMaxDirectoryBytes) {
        // Cut at a character boundary: paths are UTF-8, and a broken character would make the
        // profile's string unreadable as a path.
        std::size_t cut = sorvel::kMaxDirectoryBytes;
        while (cut > 0 && (static_cast<unsigned char>(directory[cut]) & 0xC0) == 0x80)
            --cut;
        directory.resize(cut);
    }
    return directory;
}

void KeepWaveFileDirectory(const std::string& chosenPath)
{
    sorvel::g_settings.Default_directory = WaveFileDirectory(chosenPath);
}

} // namespace sorvel::gui

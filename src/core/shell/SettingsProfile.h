// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// g_settings in section "SOR_VEL" of the profile file SORVEL.INI.

#include <filesystem>

#include "codebook/BookResult.h"

namespace sorvel {

// $XDG_CONFIG_HOME/sorvel/SORVEL.INI, else $HOME/.config/sorvel/SORVEL.INI, else SORVEL.INI in
// the current directory.
std::filesystem::path ProfilePath();

// Reads every key into g_settings (a missing key gives its default, nothing is checked or
// clamped), then calls ComputeAnalysisTables().
void LoadSettings();
void LoadSettings(const std::filesystem::path& profile);

// Writes every field of g_settings, Version as 100. A failed write leaves the old file as it
// was and is handed back with the text to show, as a failed save of the code book is.
BookResult SaveSettings();
BookResult SaveSettings(const std::filesystem::path& profile);

// The start-up step: LoadSettings(), then SaveSettings() at once when Version was read as 0,
// so that a first run leaves a complete section. The in-memory Version stays 0.
void LoadSettingsAtStartup();
void LoadSettingsAtStartup(const std::filesystem::path& profile);

} // namespace sorvel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines the voice-record browser lists for the current directory, in the directory
// listing's form: "[..]" for the parent, "[name]" for a subdirectory, the bare name for a
// file. There are no drive lines: the file system has one root.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace sorvel::gui {

struct DirectoryLine {
    QString text;    // as listed
    QByteArray name; // the name in the file system's own bytes, for opening it
    bool directory;
};

enum class FileKinds { kWave, kAll };

// The parent (except at the root), the subdirectories and the ordinary files of the current
// directory, only those ending in ".wav" (any case) for kWave; hidden names are left out.
// Sorted by text with letter case ignored. None when the directory cannot be read.
std::optional<std::vector<DirectoryLine>> ListCurrentDirectory(FileKinds kinds);

// The current directory's full path; empty when it cannot be read.
QString CurrentDirectoryText();

} // namespace sorvel::gui

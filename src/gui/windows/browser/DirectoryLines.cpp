// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/browser/DirectoryLines.h"

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <string>

namespace sorvel::gui {

namespace {

// Builds the browser's lines in one pass over the process's current directory, so the result
// follows every change of that directory. Each entry is filtered as it is read and its name kept
// twice, decoded for display and as bytes for opening; the sort runs once at the end. File-system
// errors arrive through error codes and turn into an empty optional or an empty string.
bool IsWaveName(const std::string& name)
{
    static constexpr char kExtension[] = ".wav";
    constexpr std::size_t n = sizeof kExtension - 1;
    // A name that is just ".wav" has 4 characters and is refused; the test also keeps the index
    // below from wrapping.
    if (name.size() <= n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = name[name.size() - n + i];
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != kExtension[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<DirectoryLine>> ListCurrentDirectory(FileKinds kinds)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec)
        return std::nullopt;
    fs::directory_iterator it(here, ec);
    if (ec)
        return std::nullopt;

    std::vector<DirectoryLine> lines;
    if (here != here.root_path())
        lines.push_back({QStringLiteral("[..]"), QByteArrayLiteral(".."), true});
    // A failed increment yields the end iterator, so the loop ends as if finished and only ec
    // tells the two apart.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        const QByteArray bytes = QByteArray::fromStdString(name);
        std::error_code statError; // an entry that vanished meanwhile is neither
        if (it->is_directory(statError))
            lines.push_back({QLatin1Char('[') + QFile::decodeName(bytes) + QLatin1Char(']'), bytes, true});
        else if (it->is_regular_file(statError) && (kinds == FileKinds::kAll || IsWaveName(name)))
            lines.push_back({QFile::decodeName(bytes), bytes, false});
    }
    if (ec)
        return std::nullopt; // the listing broke off
    // Case folding gives small letters, so '[' sorts after digits and before letters: "1.wav",
    // "[..]", "[sub]", "a.wav". Names equal but for case keep the order they were read in.
    std::stable_sort(lines.begin(), lines.end(), [](const DirectoryLine& a, const DirectoryLine& b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    return lines;
}

QString CurrentDirectoryText()
{
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? QString() : QFile::decodeName(QByteArray::fromStdString(here.string()));
}

} // namespace sorvel::gui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "codebook/AtomicFileWriter.h"

namespace sorvel {

// Translates the outcomes of the AtomicFile steps into book errors: success, a refusal, or a
// failure with an errno, whose meaning depends on whether the file was being opened or committed.
BookError AtomicFileWriter::Open(const std::string& path)
{
    const AtomicFile::Step step = m_file.Open(path, AtomicFile::Directories::kMustExist);
    if (step == AtomicFile::Step::kNone)
        return BookError::kNone;
    if (step == AtomicFile::Step::kRefused)
        return BookError::kBadFileName;
    return BookErrorFromErrno(m_file.Error(), BookStep::kSaveOpen);
}

BookError AtomicFileWriter::Commit()
{
    const AtomicFile::Step step = m_file.Commit();
    if (step == AtomicFile::Step::kNone)
        return BookError::kNone;
    if (step == AtomicFile::Step::kRefused)
        return BookError::kSaveFailed;
    // ENAMETOOLONG, for example, becomes kSaveFailed here but kBadFileName in Open.
    return BookErrorFromErrno(m_file.Error(), BookStep::kSaveWrite);
}

} // namespace sorvel

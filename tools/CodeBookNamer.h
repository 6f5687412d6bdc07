// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names received codes from a code-book file as the reception history does: the title of
// the first entry, in stored order, whose code equals the whole code.

#include <string>

#include "codebook/CDtmfD.h"

namespace sorvel::tools {

class CodeBookNamer {
  public:
    // Loads the book; false with the reason in English. A damaged
    // book is refused as a whole rather than used with the entries read before the damage.
    bool Load(const std::string& path, std::string& message);

    // The title (CP932) naming the code, empty when none does.
    std::string Name(const std::string& code) const;

  private:
    CDtmfD m_book;
    CDtmfD::ListBox m_list;
};

} // namespace sorvel::tools

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code-book list of the main form, which the reception names its codes through.
// Texts are CP932 bytes.

#include <cstdint>
#include <string>

namespace sorvel {

class CodeBookView {
  public:
    virtual ~CodeBookView() = default;

    // The code book's lookup over the list: -1 none, -2 the selected line already names the
    // code, else a line index.
    virtual int16_t FindCode(const std::string& code) = 0;
    virtual std::string ListLineText(int index) = 0; // empty for an index out of range
    virtual int SelectedListLine() = 0;              // -1 when none
    virtual void SelectListLine(int index) = 0;      // -1 takes the selection off
};

} // namespace sorvel

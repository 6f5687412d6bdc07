// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The members the main form exchanges with its controls: the code edit, the text of the
// selected code-book line and the status text box.

#include <string>

namespace sorvel {

struct FormData {
    std::string m_strCode;     // the code edit (CP932 bytes)
    std::string m_strSelTitle; // the selected code-book line; empty when none
    std::string m_strStatus;   // the read-only status text box
};

} // namespace sorvel

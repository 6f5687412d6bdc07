// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One code-book entry: a title and the DTMF code it names (CP932 bytes).

#include <string>

namespace sorvel {

class CDdata {
  public:
    std::string m_strTitle;    // shown in the list box; 1-128 bytes from the entry dialogs
    std::string m_strSendCode; // 1-512 bytes from the entry dialogs
};

} // namespace sorvel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main form as the engine sees it: its message boxes, its controls' exchange and the
// code edit's focus. Texts are CP932 bytes.

#include <string>

#include "engine/FormData.h"

namespace sorvel {

enum class MessageButtons { kOk, kOkCancel };
enum class MessageAnswer { kOk, kCancel };
enum class MessageOwner { kView, kNone };

class FormView {
  public:
    virtual ~FormView() = default;

    // A modal message box; the answer the user gave.
    virtual MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                      MessageButtons buttons, MessageOwner owner) = 0;
    // A note that does not wait for the user: what goes on goes on under it. UTF-8, as it
    // names files.
    virtual void ShowNote(const std::string& text) = 0;

    // Form exchange: controls into the members, members into the controls.
    virtual void ReadForm(FormData& form) = 0;
    virtual void RefreshForm(const FormData& form) = 0;
    // Keyboard focus to the code edit, optionally with its whole text selected.
    virtual void FocusCodeEdit(bool selectAll) = 0;

    // Where voice records go: the current directory at start-up, empty when unknown.
    virtual std::string StartupDirectory() = 0;
};

} // namespace sorvel

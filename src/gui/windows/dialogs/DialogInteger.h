// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How an integer field of a dialog is read: at most 63 bytes of its text, blanks and tabs
// around a decimal number with an optional sign, and nothing that does not fit 16 bits.

#include <QString>
#include <cstdint>
#include <optional>

namespace sorvel::gui {

constexpr int kMaxIntegerFieldBytes = 63; // the field is read into a 64-byte buffer

// The value of the field's text, or none when it holds no integer.
std::optional<int16_t> ParseDialogInteger(const QString& text);

} // namespace sorvel::gui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "MultiLineText.h"

#include "common/QtText.h"

namespace sorvel::gui {
namespace {

// Converts between the edit's text with LF breaks and CP932 bytes with CR LF breaks; cutting is
// done on the stored form, so its byte limit fits what FromEditText produces.
const QString kEditBreak = QStringLiteral("\n");
const QString kStoredBreak = QStringLiteral("\r\n");

QString WithStoredBreaks(const QString& text)
{
    return QString(text).replace(kEditBreak, kStoredBreak);
}

QString WithEditBreaks(const QString& text)
{
    return QString(text).replace(kStoredBreak, kEditBreak);
}

} // namespace

QString ToEditText(const std::string& cp932)
{
    return WithEditBreaks(FromCp932(cp932));
}

std::string FromEditText(const QString& text)
{
    return ToCp932(WithStoredBreaks(text));
}

int EditTextLength(const QString& text)
{
    // Cp932Length sees one byte per LF, so the count of LFs adds the missing CRs: "a\nb" takes 3 +
    // 1 = 4.
    return Cp932Length(text) + static_cast<int>(text.count(QLatin1Char('\n')));
}

QString LeftEditText(const QString& text, int maxBytes)
{
    const QString stored = WithStoredBreaks(text);
    QString left = LeftCp932(stored, maxBytes);
    // Only a cut can leave half a break; uncut text that ends in CR keeps it.
    if (left.size() < stored.size() && left.endsWith(QLatin1Char('\r')))
        left.chop(1); // half a line break
    return WithEditBreaks(left);
}

} // namespace sorvel::gui

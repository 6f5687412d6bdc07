// SPDX-License-Identifier: GPL-3.0-or-later
// The main form on a real X server at the template's size and in a larger window, with a
// book whose titles are long: saved as screenshots/main-form-template.png and
// screenshots/main-form-large.png in the build tree for a person to look at (the list grows
// with the window, every other control stays where it was).
#include <QDir>

#include "FormRig.h"

namespace sorvel::test {
namespace {

void Save(FormRig& rig, const char* name)
{
    QTest::qWait(50);
    const QString dir = QStringLiteral(SORVEL_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(rig.frame->grab().save(dir + QLatin1Char('/') + QLatin1String(name)));
}

TEST(FormScreenshot, TemplateSizeAndLarger)
{
    FormRig rig;
    rig.AddEntries({{"自宅", "0123456789"},
                    {"会社の電話番号（代表・総務部・夜間は留守番電話）", "*9#"},
                    {"Beta", "2"},
                    {"A very long title of a code-book entry that a narrow list cuts off", "1234"}});
    rig.Click(gui::IDC_DIRECT);
    rig.CodeEdit()->setText(QStringLiteral("0123456789*#ABCD_-"));
    rig.frame->resize(rig.frame->sizeHint());
    Save(rig, "main-form-template.png");
    rig.frame->resize(rig.frame->sizeHint() + QSize(300, 200));
    Save(rig, "main-form-large.png");
}

} // namespace
} // namespace sorvel::test

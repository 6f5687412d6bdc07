// SPDX-License-Identifier: GPL-3.0-or-later
// With Qt's Japanese translations loaded, the texts Qt draws itself speak Japanese: the
// standard buttons and the labels and buttons of the file dialog.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "common/QtTranslations.h"

namespace sorvel::gui {
namespace {

QStringList Texts(const QWidget& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

TEST(QtTranslations, StandardButtonsAndFileDialogsSpeakJapanese)
{
    ASSERT_TRUE(LoadQtTranslations());

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));

    QFileDialog open(nullptr, QStringLiteral("開く"));
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList texts = Texts(open);
    EXPECT_TRUE(texts.contains(QStringLiteral("ファイル名(&N):"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("ファイルの種類:"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("開く(&O)"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Cancel"))) << texts.join(u'|').toStdString();
}

} // namespace
} // namespace sorvel::gui

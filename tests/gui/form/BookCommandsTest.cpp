// SPDX-License-Identifier: GPL-3.0-or-later
// Adding, changing, deleting and setting code-book entries from the form, with the dialogs
// answered and the messages recorded; when their commands are enabled; the Enter key's rule.
#include <gtest/gtest.h>

#include "FormRig.h"

namespace sorvel::test {
namespace {

using ::testing::ElementsAre;

// Exercises the code-book commands of the form by clicking its buttons in a FormRig, with a
// ModalAnswer standing by to fill in or cancel the dialog a click opens and rig.messages answering
// the message boxes. Since dialogs and boxes are answered during the click, answers have to be set
// up before it. Results are read in two orders, the stored order of the book and the sorted order
// of the list, and from the code edit. The later tests cover the Enter key by focus and the effect
// of the engine's state on the commands.
TEST(AddEntry, StoresTheDialogsEntryAndTakesItsCode)
{
    FormRig rig;
    rig.AddEntries({{"Beta", "2"}});
    rig.CodeEdit()->setText(QStringLiteral("123"));
    std::string offered;
    ModalAnswer answer([&](QDialog& dialog) {
        offered = gui::FindControl<QWidget>(&dialog, 126)->property("plainText").toString().toStdString();
        EnterEntry(QStringLiteral("alpha"), QStringLiteral("1234"))(dialog);
    });
    rig.Click(gui::IDC_ADD);
    EXPECT_EQ(offered, "123");
    EXPECT_THAT(rig.StoredTitles(), ElementsAre("Beta", "alpha"));
    EXPECT_THAT(rig.ListedTitles(), ElementsAre("alpha", "Beta"));
    EXPECT_EQ(rig.Code(), QStringLiteral("1234"));
    EXPECT_EQ(rig.CodeEdit()->selectedText(), QStringLiteral("1234"));
    EXPECT_TRUE(rig.CodeEditGetsFocus());
    EXPECT_TRUE(rig.messages.Shown().empty());
}

// One of the two texts is empty in each case; either is enough for a refusal.
struct RefusedEntry {
    const char* name;
    const char* title;
    const char* code;
};

class AddRefused : public ::testing::TestWithParam<RefusedEntry> {};

TEST_P(AddRefused, EmptyTitleOrCodeIsNotStored)
{
    FormRig rig;
    rig.CodeEdit()->setText(QStringLiteral("55"));
    ModalAnswer answer(EnterEntry(QString::fromUtf8(GetParam().title), QString::fromUtf8(GetParam().code)));
    rig.Click(gui::IDC_ADD);
    EXPECT_TRUE(rig.book.GetList().empty());
    // Guards the [0] accesses below and also requires that the refusal is reported once, not once
    // per empty field.
    ASSERT_EQ(rig.messages.Shown().size(), 1u);
    EXPECT_EQ(rig.messages.Shown()[0].text, QStringLiteral("登録できません"));
    EXPECT_EQ(rig.messages.Shown()[0].caption, QStringLiteral("エラー"));
    EXPECT_EQ(rig.messages.Shown()[0].buttons, gui::BoxButtons::kOk);
    // The edit keeps what it held before; the code typed into the refused dialog must not reach
    // it.
    EXPECT_EQ(rig.Code(), QStringLiteral("55"));
}

INSTANTIATE_TEST_SUITE_P(Entries, AddRefused,
                         ::testing::Values(RefusedEntry{"no_title", "", "123"},
                                           RefusedEntry{"no_code", "T", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AddEntry, CancelledStoresNothingAndSaysNothing)
{
    FormRig rig;
    ModalAnswer answer(Cancel);
    rig.Click(gui::IDC_ADD);
    // Proves that the dialog did open. Without this, a button that did nothing at all would pass
    // the two checks below.
    EXPECT_EQ(answer.Answered(), 1);
    EXPECT_TRUE(rig.book.GetList().empty());
    EXPECT_TRUE(rig.messages.Shown().empty());
}

TEST(ModifyEntry, MovesTheEntryToTheEndOfTheStoredOrderOnly)
{
    FormRig rig;
    rig.AddEntries({{"Beta", "2"}, {"alpha", "1"}, {"Gamma", "3"}});
    rig.SelectListItem(1); // Beta
    std::string offeredTitle;
    ModalAnswer answer([&](QDialog& dialog) {
        offeredTitle = gui::FindControl<QLineEdit>(&dialog, 125)->text().toStdString();
        EnterEntry(QStringLiteral("Beta"), QStringLiteral("22"))(dialog);
    });
    rig.Click(gui::IDC_MODIFY);
    EXPECT_EQ(offeredTitle, "Beta");
    EXPECT_THAT(rig.StoredTitles(), ElementsAre("alpha", "Gamma", "Beta"));
    EXPECT_THAT(rig.ListedTitles(), ElementsAre("alpha", "Beta", "Gamma"));
    // back() is the changed entry because a modified one is stored again at the end; the list
    // still shows it in its sorted place.
    EXPECT_EQ(rig.book.GetList().back().m_strSendCode, "22");
    EXPECT_EQ(rig.Code(), QStringLiteral("22"));
}

TEST(ModifyEntry, CancelledOrEmptyLeavesTheEntryWhereItWas)
{
    FormRig rig;
    rig.AddEntries({{"Beta", "2"}, {"alpha", "1"}});
    rig.SelectListItem(1);
    {
        // The inner scope ends this answer before the next one is created, so that the second
        // dialog is filled in and not cancelled.
        ModalAnswer answer(Cancel);
        rig.Click(gui::IDC_MODIFY);
    }
    rig.SelectListItem(1);
    {
        ModalAnswer answer(EnterEntry(QString(), QStringLiteral("9")));
        rig.Click(gui::IDC_MODIFY);
    }
    EXPECT_THAT(rig.StoredTitles(), ElementsAre("Beta", "alpha"));
    // The single message belongs to the empty title. Cancelling adds none.
    ASSERT_EQ(rig.messages.Shown().size(), 1u);
    EXPECT_EQ(rig.messages.Shown()[0].text, QStringLiteral("登録できません"));
}

struct NoSelectionCase {
    const char* name;
    int button;
    const char* message;
};

class NothingSelected : public ::testing::TestWithParam<NoSelectionCase> {};

TEST_P(NothingSelected, SaysSoAndChangesNothing)
{
    FormRig rig;
    rig.AddEntries({{"Beta", "2"}});
    rig.CodeEdit()->setText(QStringLiteral("77"));
    ModalAnswer answer(Cancel); // a dialog must not open
    rig.Click(GetParam().button);
    // Gives the event loop time to bring up and answer a dialog that opens late, so that a count
    // of 0 below means something.
    QTest::qWait(20);
    EXPECT_EQ(answer.Answered(), 0);
    ASSERT_EQ(rig.messages.Shown().size(), 1u);
    EXPECT_EQ(rig.messages.Shown()[0].text, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(rig.messages.Shown()[0].caption, QStringLiteral("エラー"));
    EXPECT_EQ(rig.book.GetList().size(), 1u);
    EXPECT_EQ(rig.Code(), QStringLiteral("77"));
    // The text is unchanged but ends up wholly selected, even though the command was turned down.
    EXPECT_EQ(rig.CodeEdit()->selectedText(), QStringLiteral("77"));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, NothingSelected,
    ::testing::Values(NoSelectionCase{"modify", gui::IDC_MODIFY, "項目が選択されていません"},
                      NoSelectionCase{"set", gui::IDC_SET, "項目が選択されていません"},
                      NoSelectionCase{"delete", gui::IDC_DELETE, "削除する項目が選択されていません"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeleteEntry, AsksWithTitleAndCodeAndRemovesOnOk)
{
    FormRig rig;
    rig.AddEntries({{"Beta", "2"}, {"alpha", "1"}});
    rig.SelectListItem(1); // Beta
    // No answer is set beforehand, and the entry is gone afterwards: the recorder's default lets
    // the deletion go ahead. The cancel test below has to set its answer explicitly.
    rig.Click(gui::IDC_DELETE);
    ASSERT_EQ(rig.messages.Shown().size(), 1u);
    const gui::BoxRequest& question = rig.messages.Shown()[0];
    EXPECT_EQ(question.text, QStringLiteral("データを削除します\nタイトル: Beta\nコード　: 2"));
    EXPECT_EQ(question.caption, QStringLiteral("データ削除"));
    EXPECT_EQ(question.buttons, gui::BoxButtons::kOkCancel);
    EXPECT_THAT(rig.StoredTitles(), ElementsAre("alpha"));
    EXPECT_THAT(rig.ListedTitles(), ElementsAre("alpha"));
}

TEST(DeleteEntry, CancelKeepsTheEntry)
{
    FormRig rig;
    rig.AddEntries({{"Beta", "2"}});
    rig.SelectListItem(0);
    // Must come before the click, because the question is answered while the click is being
    // handled.
    rig.messages.Answer(gui::BoxAnswer::kCancel);
    rig.Click(gui::IDC_DELETE);
    EXPECT_THAT(rig.StoredTitles(), ElementsAre("Beta"));
}

TEST(SetEntry, ButtonAndDoubleClickCopyTheSelectedCode)
{
    FormRig rig;
    rig.AddEntries({{"Beta", "2#"}, {"alpha", "1*"}});
    rig.SelectListItem(1);
    rig.Click(gui::IDC_SET);
    EXPECT_EQ(rig.Code(), QStringLiteral("2#"));
    EXPECT_EQ(rig.CodeEdit()->selectedText(), QStringLiteral("2#"));

    QListWidget* list = rig.List();
    const QRect first = list->visualItemRect(list->item(0));
    // visualItemRect gives viewport coordinates, so the mouse events go to the viewport. The
    // single click first moves the selection from Beta to alpha; the double click then has to copy
    // alpha's code.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    ASSERT_EQ(rig.view->ListBox().GetCurSel(), 0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    EXPECT_EQ(rig.Code(), QStringLiteral("1*"));
}

TEST(EnterKey, InTheListSetsAndInTheEditSends)
{
    FormRig rig;
    rig.AddEntries({{"Beta", "2"}});
    rig.SelectListItem(0);
    // Focus() tells the form's Enter rule where the key goes: 1 for the list, 2 for the code edit,
    // 0 for another control, as the next test shows.
    EXPECT_EQ(rig.view->Focus(), 1);
    QTest::keyClick(rig.List(), Qt::Key_Return);
    EXPECT_EQ(rig.Code(), QStringLiteral("2"));
    // Enter in the list copies the code but opens no output, so nothing is sent yet.
    EXPECT_EQ(rig.sim.OutputsOpened(), 0);

    EXPECT_EQ(rig.view->Focus(), 2); // Set gave the edit the focus
    // Qt has separate key codes for Return and the keypad's Enter. The list is tried with one and
    // the edit with the other.
    QTest::keyClick(rig.CodeEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(rig.sim.OutputsOpened(), 1);
    EXPECT_TRUE(rig.Mode() & MODE_PLAY);
}

TEST(EnterKey, DoesNothingWhileReceivingOrOnAnotherControl)
{
    FormRig rig;
    rig.AddEntries({{"Beta", "2"}});
    rig.SelectListItem(0);
    rig.Control(gui::IDC_CLEAR)->setFocus();
    EXPECT_EQ(rig.view->Focus(), 0);
    QTest::keyClick(rig.Control(gui::IDC_CLEAR), Qt::Key_Return);
    EXPECT_EQ(rig.Code(), QString());

    rig.Click(gui::IDC_RECEIVE);
    ASSERT_TRUE(rig.Mode() & MODE_RECEIVE);
    rig.SelectListItem(0);
    // The Set button would end the reception, as StopsReception shows. Enter in the list must
    // instead leave it running and copy nothing.
    QTest::keyClick(rig.List(), Qt::Key_Return);
    EXPECT_TRUE(rig.Mode() & MODE_RECEIVE);
    EXPECT_EQ(rig.Code(), QString());
}

// Direct mode by itself plays nothing, while a key pressed in it sounds a tone. The two are kept
// apart because only the tone disables the modify command.
enum class EngineState { kIdle, kSending, kReceiving, kDirect, kDirectKeyTone };

struct EnabledCase {
    const char* name;
    EngineState state;
    bool modifyEnabled; // add and delete are always enabled
};

class BookCommandsEnabled : public ::testing::TestWithParam<EnabledCase> {};

TEST_P(BookCommandsEnabled, ModifyIsGreyedWhileACodePlaysOrAReceptionRuns)
{
    const EnabledCase& c = GetParam();
    FormRig rig;
    rig.AddEntries({{"Beta", "2"}});
    // Gives the send case a code to play; the other states do not need it.
    rig.CodeEdit()->setText(QStringLiteral("1"));
    switch (c.state) {
    case EngineState::kIdle: break;
    case EngineState::kSending: rig.Click(gui::IDC_SEND); break;
    case EngineState::kReceiving: rig.Click(gui::IDC_RECEIVE); break;
    case EngineState::kDirect: rig.Click(gui::IDC_DIRECT); break;
    case EngineState::kDirectKeyTone:
        rig.Click(gui::IDC_DIRECT);
        rig.Click(gui::IDC_KEY_1);
        break;
    }
    const bool playing = c.state == EngineState::kSending || c.state == EngineState::kDirectKeyTone;
    // Confirms that the clicks reached the intended state. Otherwise a failed start would show up
    // as a wrong enabled flag.
    ASSERT_EQ((rig.Mode() & MODE_PLAY) != 0, playing);
    ASSERT_EQ((rig.Mode() & MODE_RECEIVE) != 0, c.state == EngineState::kReceiving);
    EXPECT_TRUE(rig.view->IsCommandEnabled(gui::ID_ADD));
    EXPECT_TRUE(rig.view->IsCommandEnabled(gui::ID_DELETE));
    EXPECT_EQ(rig.view->IsCommandEnabled(gui::ID_MODIFY), c.modifyEnabled);

    // A disabled command does nothing; an enabled one reaches its dialog.
    rig.SelectListItem(0);
    ModalAnswer answer(Cancel);
    // Calls the command handler directly and not through the button, so it is the handler itself
    // that must turn down a disabled command. With an entry selected, an enabled one gets as far
    // as its dialog.
    rig.view->OnCommand(gui::ID_MODIFY);
    EXPECT_EQ(answer.Answered(), c.modifyEnabled ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(States, BookCommandsEnabled,
                         ::testing::Values(EnabledCase{"idle", EngineState::kIdle, true},
                                           EnabledCase{"sending", EngineState::kSending, false},
                                           EnabledCase{"receiving", EngineState::kReceiving, false},
                                           EnabledCase{"direct", EngineState::kDirect, true},
                                           EnabledCase{"direct_key_tone", EngineState::kDirectKeyTone,
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter is the id of the button to click while a reception runs.
class StopsReception : public ::testing::TestWithParam<int> {};

TEST_P(StopsReception, CommandsEndARunningReceptionFirst)
{
    FormRig rig;
    rig.AddEntries({{"Beta", "2"}});
    // The selection lets modify, delete and set get past their check for a selected entry.
    rig.SelectListItem(0);
    rig.Click(gui::IDC_RECEIVE);
    ASSERT_TRUE(rig.Mode() & MODE_RECEIVE);
    rig.messages.Answer(gui::BoxAnswer::kCancel); // the delete question
    // Needed for the buttons that open a dialog, which would otherwise wait for input; for the
    // others it goes unused.
    ModalAnswer answer(Cancel);
    rig.Click(GetParam());
    EXPECT_FALSE(rig.Mode() & MODE_RECEIVE);
}

// The list includes the receive button itself, which switches a running reception off. Without a
// name function GoogleTest numbers these nine cases 0 to 8 in this order.
INSTANTIATE_TEST_SUITE_P(Buttons, StopsReception,
                         ::testing::Values(gui::IDC_KEY_5, gui::IDC_KEY_SPACE, gui::IDC_CLEAR, gui::IDC_ADD,
                                           gui::IDC_DELETE, gui::IDC_MODIFY, gui::IDC_SET, gui::IDC_DIRECT,
                                           gui::IDC_RECEIVE));

} // namespace
} // namespace sorvel::test

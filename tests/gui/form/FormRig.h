// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real main form in a plain main window, on simulated sound devices, with every message
// box recorded and answered, a scratch directory as start-up directory, and helpers to answer
// modal dialogs and press keys the way a user would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "codebook/CDtmfD.h"
#include "common/FileDialog.h"
#include "common/MessageRecorder.h"
#include "common/QtText.h"
#include "engine/EngineFlags.h"
#include "form/CDtmfV.h"
#include "res/DialogUnits.h"
#include "res/FormCommands.h"
#include "res/FormTemplate.h"
#include "shell/Settings.h"
#include "sound/SimulatedWaveDevices.h"

namespace sorvel::test {

// Acts on the next modal dialog as soon as it is shown; a dialog that never comes is no error
// here (the test checks what it expects to have happened).
class ModalAnswer {
  public:
    explicit ModalAnswer(std::function<void(QDialog&)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            m_poll.stop();
            ++m_nAnswered;
            m_act(*dialog);
        });
        m_poll.start(5);
    }
    int Answered() const { return m_nAnswered; }

  private:
    std::function<void(QDialog&)> m_act;
    QTimer m_poll;
    int m_nAnswered = 0;
};

// Fills a code-book entry dialog and presses OK.
inline std::function<void(QDialog&)> EnterEntry(const QString& title, const QString& code)
{
    return [title, code](QDialog& dialog) {
        gui::FindControl<QLineEdit>(&dialog, 125)->setText(title);
        auto* codeEdit = gui::FindControl<QWidget>(&dialog, 126);
        codeEdit->setProperty("plainText", code);
        gui::FindControl<QPushButton>(&dialog, 1)->click();
    };
}

inline void Cancel(QDialog& dialog)
{
    dialog.reject();
}

class FormRig {
  public:
    explicit FormRig(const Settings& settings = Settings{})
    {
        g_settings = settings;
        SetWaveDevices(&sim);
        frame = std::make_unique<QMainWindow>();
        view = new gui::CDtmfV(book, scratch.path().toStdString(), frame.get());
        frame->setCentralWidget(view);
        view->InstallMenuBar(*frame);
        view->OnInitialUpdate();
        frame->show();
        frame->activateWindow();
        QApplication::setActiveWindow(frame.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        QTest::qWait(50); // timer 1 draws the panel
        messages.Clear();
    }
    ~FormRig()
    {
        gui::FileDialog::SetResponder({});
        view->Teardown();
        frame.reset();
        SetWaveDevices(nullptr);
    }
    FormRig(const FormRig&) = delete;
    FormRig& operator=(const FormRig&) = delete;

    template <typename T = QWidget> T* Control(int id) const { return gui::FindControl<T>(view, id); }
    QLineEdit* CodeEdit() const { return Control<QLineEdit>(gui::IDC_CODE); }
    QListWidget* List() const { return Control<QListWidget>(gui::IDC_LIST); }
    void Click(int id) const { Control<QPushButton>(id)->click(); }
    QString Code() const { return CodeEdit()->text(); }
    // Whether the code edit has the main window's focus; after a modal dialog the offscreen
    // platform does not activate the main window again, so hasFocus() would not tell.
    bool CodeEditGetsFocus() const { return frame->focusWidget() == CodeEdit(); }
    uint16_t Mode() const { return view->Engine().Mode(); }

    // Adds entries to the book and shows them, as at start-up.
    void AddEntries(std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        for (const auto& [title, code] : entries)
            book.AddEntry(CDdata{gui::ToCp932(QString::fromUtf8(title)), code});
        view->OnInitialUpdate();
    }
    // The book's titles in stored order, UTF-8.
    std::vector<std::string> StoredTitles() const
    {
        std::vector<std::string> titles;
        for (const CDdata& entry : book.GetList())
            titles.push_back(gui::FromCp932(entry.m_strTitle).toStdString());
        return titles;
    }
    std::vector<std::string> ListedTitles() const
    {
        std::vector<std::string> titles;
        for (int i = 0; i < List()->count(); ++i)
            titles.push_back(List()->item(i)->text().toStdString());
        return titles;
    }
    void SelectListItem(int row) const
    {
        List()->setFocus();
        List()->setCurrentRow(row);
    }
    // Lets the simulated devices play for a while (timers do not tick meanwhile).
    void PlayMs(uint64_t ms) { sim.AdvanceMs(ms); }
    void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(target, key, modifiers);
    }

    QTemporaryDir scratch;
    SimulatedWaveDevices sim;
    MessageRecorder messages;
    CDtmfD book;
    std::unique_ptr<QMainWindow> frame;
    gui::CDtmfV* view = nullptr;
};

} // namespace sorvel::test

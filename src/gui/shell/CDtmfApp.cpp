// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDtmfApp.h"

#include <QApplication>
#include <QSessionManager>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "CMainFrame.h"
#include "DialogColours.h"
#include "ShutdownSignals.h"
#include "SoundServerSettle.h"
#include "WindowCloser.h"
#include "common/MessageBox.h"
#include "common/QtTranslations.h"
#include "form/CDtmfV.h"
#include "res/AppIcon.h"
#include "send/ToneTable.h"
#include "shell/Settings.h"
#include "shell/SettingsProfile.h"
#include "shell/StaleTemporaryFiles.h"
#include "windows/help/HelpKey.h"

namespace sorvel::gui {
namespace {

CDtmfApp* g_running = nullptr; // the application between its start-up and its destruction

} // namespace

CDtmfApp::CDtmfApp(WaveDevices& devices, QObject* parent) : QObject(parent), m_devices(devices) {}

CDtmfApp::~CDtmfApp()
{
    if (g_running == this)
        g_running = nullptr;
    m_closer.reset();
    m_frame.reset(); // the form goes with its frame, before the book it shows
    SetWaveDevices(nullptr);
}

bool CDtmfApp::InitInstance()
{
    // A signal that arrives while starting waits in its pipe and closes the window at once.
    m_signals = std::make_unique<ShutdownSignals>();
    connect(m_signals.get(), &ShutdownSignals::Received, this, &CDtmfApp::RequestClose);
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, &CDtmfApp::CommitData, Qt::DirectConnection);
#endif
    connect(qApp, &QCoreApplication::aboutToQuit, this, &CDtmfApp::ExitInstance);
    g_running = this;
    static const bool registered = std::atexit(&CDtmfApp::SaveOnAbruptExit) == 0;
    (void)registered;

    LoadQtTranslations();
    AddHelpKeyToStandardDialogs();
    ApplyDialogColours();
    QApplication::setWindowIcon(ApplicationIcon());
    // The desktop's task bar finds the program's desktop entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(SORVEL_APP_ID));
    ReadStartupDirectory();
    // New files of saves killed half-way: the book's and the records' lie here, the profile's beside it.
    RemoveStaleTemporaryFiles(m_strStartupDirectory.empty() ? "." : m_strStartupDirectory);
    RemoveStaleTemporaryFiles(ProfilePath().parent_path().empty() ? "." : ProfilePath().parent_path());
    LoadSettingsAtStartup();
    SetWaveDevices(&m_devices);

    const ToneBuildResult tones = BuildToneTable();
    for (int i = 0; i < tones.failures; ++i)
        MessageBox::Show(nullptr, QStringLiteral("メモリエラー"), QStringLiteral("DTMF"));

    m_frame = std::make_unique<CMainFrame>(g_settings);
    m_view = new CDtmfV(m_document, m_strStartupDirectory, m_frame.get());
    m_frame->setCentralWidget(m_view);
    m_view->InstallMenuBar(*m_frame);
    connect(m_frame.get(), &CMainFrame::Closing, this, &CDtmfApp::ExitInstance);
    connect(m_view, &CDtmfV::ExitRequested, m_frame.get(), &QWidget::close);
    connect(m_view, &CDtmfV::DocumentTitleChanged, this, &CDtmfApp::UpdateCaption);
    m_closer = std::make_unique<WindowCloser>(*m_frame);

    const BookResult loaded = m_document.OnNewDocument();
    if (loaded.Ok())
        m_document.SetPathName(m_strBookPath); // Ctrl+S goes to the same file as the shutdown
    UpdateCaption();
    m_frame->show();
    if (!loaded.Ok())
        MessageBox::Show(m_frame.get(), QString::fromStdString(loaded.m_strMessage),
                         QString::fromLatin1(kAppTitle), BoxIcon::kExclamation);
    m_view->OnInitialUpdate();
    return true;
}

void CDtmfApp::ReadStartupDirectory()
{
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    m_strStartupDirectory = error ? std::string() : cwd.string();
    m_strBookPath = m_strStartupDirectory.empty()
                        ? std::string(CDtmfD::kBookFileName)
                        : (std::filesystem::path(m_strStartupDirectory) / CDtmfD::kBookFileName).string();
}

void CDtmfApp::UpdateCaption()
{
    if (m_frame)
        m_frame->SetDocumentTitle(QString::fromStdString(m_document.GetTitle()));
}

void CDtmfApp::RequestClose()
{
    // Also while the shutdown runs: a box it shows (a failed save) must not hold up a logout.
    if (m_closer)
        m_closer->Request();
}

void CDtmfApp::CommitData()
{
    if (m_bShutDown)
        return;
    ReportFailedSave(SaveSettings(), false);
    SaveBook(false);
}

void CDtmfApp::ExitInstance()
{
    if (m_bShutDown || !m_view)
        return;
    m_bShutDown = true;
    m_view->Teardown();
    LetSoundServerSettle(m_devices);
    ReportFailedSave(SaveSettings(), true);
    SaveBook(true);
}

void CDtmfApp::SaveOnAbruptExit()
{
    CDtmfApp* app = g_running;
    if (!app || app->m_bShutDown || !app->m_view)
        return;
    app->m_bShutDown = true;
    // Nothing can be shown any more and the event loop is gone: files only.
    app->m_view->Engine().ClearHistory(ReceptionLog::DeleteFailures::kUnsaid);
    app->ReportFailedSave(SaveSettings(), false);
    app->SaveBook(false);
}

void CDtmfApp::SaveBook(bool showFailure)
{
    ReportFailedSave(m_document.OnSaveDocument(m_strBookPath), showFailure);
}

void CDtmfApp::ReportFailedSave(const BookResult& saved, bool showFailure)
{
    if (saved.Ok())
        return;
    // Also on the terminal: at a logout nobody may be there to read the box.
    std::fprintf(stderr, "sorvel: %s\n", saved.m_strMessage.c_str());
    if (showFailure)
        MessageBox::Show(m_frame.get(), QString::fromStdString(saved.m_strMessage),
                         QString::fromLatin1(kAppTitle), BoxIcon::kExclamation);
}

} // namespace sorvel::gui

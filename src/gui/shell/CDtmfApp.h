// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: brings the program up in the order it always had (dialog colours,
// start-up directory, settings, tone tables, the code book, the main frame at its remembered
// rectangle, the main form's initial update) and takes it down when the main frame closes
// (the form's teardown, the settings, the code book). Signals and the desktop's logout close
// it the same way.
//
// The code book is written back to "dtmflst.dt" in the start-up directory, the file it was
// read from, whatever the current directory has become since. Should the process end without
// a shutdown (Qt calls exit() when the display goes away under it, as at a logout where the
// desktop goes first), the settings and the book are saved and the temporary voice records
// deleted on the way out all the same.

#include <QObject>
#include <memory>
#include <string>

#include "codebook/CDtmfD.h"
#include "sound/WaveDevice.h"

namespace sorvel::gui {

class CDtmfV;
class CMainFrame;
class ShutdownSignals;
class WindowCloser;

class CDtmfApp : public QObject {
    Q_OBJECT

  public:
    static constexpr char kAppTitle[] = "Sorvelintaka"; // the caption of the program's boxes

    // The sound devices are installed for the whole run; a QApplication must exist.
    explicit CDtmfApp(WaveDevices& devices, QObject* parent = nullptr);
    ~CDtmfApp() override;
    CDtmfApp(const CDtmfApp&) = delete;
    CDtmfApp& operator=(const CDtmfApp&) = delete;

    // Start-up; the main window is shown when it returns. Always succeeds.
    bool InitInstance();

    // Closes the program as the menu's exit does, for those who cannot wait for the user: a
    // modal dialog or message box open at that moment is dismissed first.
    void RequestClose();
    // The desktop's logout asks for the data now: the settings and the code book are saved
    // (the program may be killed without a chance to close).
    void CommitData();

    CMainFrame* MainFrame() const { return m_frame.get(); }
    CDtmfV* View() const { return m_view; }
    CDtmfD& Document() { return m_document; }
    const std::string& StartupDirectory() const { return m_strStartupDirectory; }
    // Where the code book is written at shutdown.
    const std::string& BookPath() const { return m_strBookPath; }
    bool IsShutDown() const { return m_bShutDown; }

  private:
    static void SaveOnAbruptExit();
    void ReadStartupDirectory();
    void LoadBook();
    void ExitInstance();
    void SaveBook(bool showFailure);
    // A failed save of the book or the settings: on the terminal, and in a box when asked.
    void ReportFailedSave(const BookResult& saved, bool showFailure);
    void UpdateCaption();

    WaveDevices& m_devices;
    std::string m_strStartupDirectory;
    std::string m_strBookPath;
    CDtmfD m_document;
    std::unique_ptr<CMainFrame> m_frame;
    CDtmfV* m_view = nullptr; // owned by the frame
    std::unique_ptr<WindowCloser> m_closer;
    std::unique_ptr<ShutdownSignals> m_signals;
    bool m_bShutDown = false;
};

} // namespace sorvel::gui

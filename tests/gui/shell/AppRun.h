// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of the program inside the test process: a scratch directory with the start-up
// directory "start" and the profile under "config" (XDG_CONFIG_HOME), the simulated sound
// device unless another is given, every message box answered and recorded. Start() runs the start-up in
// "start"; Exit() closes the main window as the user would and ends the run.

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "common/MessageRecorder.h"
#include "shell/CDtmfApp.h"
#include "shell/CMainFrame.h"
#include "shell/ScratchDir.h"
#include "shell/Settings.h"
#include "sound/SimulatedWaveDevices.h"

namespace sorvel::test {

class AppRun {
  public:
    explicit AppRun(WaveDevices* devices = nullptr)
        : m_oldCwd(std::filesystem::current_path()), m_pDevices(devices ? devices : &m_devices)
    {
        std::filesystem::create_directories(StartDir());
        std::filesystem::create_directories(m_scratch.Path() / "config");
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_bHadConfig = old != nullptr;
        if (old)
            m_oldConfig = old;
        setenv("XDG_CONFIG_HOME", (m_scratch.Path() / "config").c_str(), 1);
    }
    ~AppRun()
    {
        m_app.reset();
        std::filesystem::current_path(m_oldCwd);
        if (m_bHadConfig)
            setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    std::filesystem::path StartDir() const { return m_scratch.Path() / "start"; }
    std::filesystem::path Profile() const { return m_scratch.Path() / "config" / "sorvel" / "SORVEL.INI"; }
    std::filesystem::path Book() const { return StartDir() / "dtmflst.dt"; }
    const ScratchDir& Scratch() const { return m_scratch; }

    // A profile holding these lines of section SOR_VEL.
    void WriteProfile(const std::string& lines) const
    {
        std::filesystem::create_directories(Profile().parent_path());
        ScratchDir::Write(Profile(), "[SOR_VEL]\n" + lines);
    }

    gui::CDtmfApp& Start()
    {
        std::filesystem::current_path(StartDir());
        g_settings = Settings{};
        m_app = std::make_unique<gui::CDtmfApp>(*m_pDevices);
        m_app->InitInstance();
        return *m_app;
    }
    // The window closed as "終了" or its close box does, then the program's objects go.
    void Exit()
    {
        m_app->MainFrame()->close();
        m_app.reset();
        std::filesystem::current_path(StartDir());
    }

    // Resizes the window so that its outer rectangle, frame included, becomes `outer`, as a
    // user dragging its border would.
    static void SetFrameRect(QWidget& window, const QRect& outer)
    {
        const QRect frame = window.frameGeometry(), client = window.geometry();
        window.setGeometry(
            outer.marginsRemoved(QMargins(client.left() - frame.left(), client.top() - frame.top(),
                                          frame.right() - client.right(), frame.bottom() - client.bottom())));
    }

    gui::CDtmfApp& App() { return *m_app; }
    gui::CMainFrame& Frame() { return *m_app->MainFrame(); }
    SimulatedWaveDevices& Devices() { return m_devices; }
    MessageRecorder& Messages() { return m_messages; }

    // The key=value lines of the profile, in file order.
    std::vector<std::pair<std::string, std::string>> ProfileLines() const
    {
        std::vector<std::pair<std::string, std::string>> lines;
        std::istringstream in(ScratchDir::Read(Profile()));
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos)
                lines.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
        return lines;
    }
    std::map<std::string, std::string> ProfileValues() const
    {
        const auto lines = ProfileLines();
        return {lines.begin(), lines.end()};
    }

  private:
    ScratchDir m_scratch;
    std::filesystem::path m_oldCwd;
    SimulatedWaveDevices m_devices;
    std::string m_oldConfig;
    bool m_bHadConfig = false;
    WaveDevices* m_pDevices;
    MessageRecorder m_messages;
    std::unique_ptr<gui::CDtmfApp> m_app;
};

} // namespace sorvel::test

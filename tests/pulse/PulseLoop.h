// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The private PulseAudio loop (loop.sh) as the loop tests use it: the command-line tool run
// to its end, helper processes that play into the loop and record its sink, the server
// stopped and started again, conditions on the server's streams to wait on, and the engine
// on the real Qt devices driven by the event loop.
// A test binary gets SORVEL_PULSE_LOOP and SORVEL_PULSE_DIR from sorvel_use_pulse_loop.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QCoreApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/CDtmfEngine.h"
#include "engine/FakeEngineHost.h"
#include "engine/SystemClock.h"
#include "qtaudio/QtWaveDevices.h"
#include "qtengine/QtTimerService.h"
#include "shell/ScratchDir.h"
#include "shell/Settings.h"

namespace sorvel::test {

constexpr int kStallMs = 3000;    // far more than the stall at a stream's start
constexpr int kProcessMs = 20000; // a helper process's whole run
constexpr int kLoopRate = 11025;  // the loop's sink

inline QString Tool()
{
    return QStringLiteral(SORVEL_BUILD_DIR "/sorvel-dtmf");
}

// Its standard output, or nothing, with a test failure, when it did not end well.
inline std::string RunToEnd(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(kProcessMs)) {
        p.kill();
        p.waitForFinished(2000);
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

// Ends a helper that runs until it is stopped.
inline void Finish(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(kProcessMs)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

// pactl's answer, or nothing when it failed.
inline QString Pactl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForFinished(kProcessMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(2000);
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The streams clients have open with the server: the loop's own remapping of the sink's
// monitor is not a client's.
inline int ClientStreams()
{
    int n = 0;
    for (const char* kind : {"sink-inputs", "source-outputs"})
        n += static_cast<int>(Pactl({"list", "short", kind}).count(QStringLiteral("protocol-native.c")));
    return n;
}

// A client records from the server and its stream runs (the sound played from now on reaches it).
inline bool ClientRecording()
{
    const QStringList outputs = Pactl({"list", "source-outputs"}).split(QStringLiteral("Source Output #"));
    for (const QString& output : outputs) {
        if (output.contains(QStringLiteral("protocol-native.c")) && output.contains(QStringLiteral("Corked: no")))
            return true;
    }
    return false;
}

// Closed streams are deleted from the event loop and the server answers their closing a
// little later: waits, letting events through, until it has closed every one.
inline bool WaitUntilStreamsClosed()
{
    return QTest::qWaitFor([] { return ClientStreams() == 0; }, kStallMs);
}

// Waits until a client's recording stream runs.
inline bool WaitUntilClientRecords()
{
    return QTest::qWaitFor(ClientRecording, kProcessMs);
}

// A loop server stopped, or started again, by loop.sh: the shared one of the tests, unless
// a directory of another is given.
inline bool StopServer(const QString& dir = QStringLiteral(SORVEL_PULSE_DIR))
{
    return QProcess::execute(QStringLiteral(SORVEL_PULSE_LOOP), {"stop", dir}) == 0;
}
inline bool StartServer(const QString& dir = QStringLiteral(SORVEL_PULSE_DIR))
{
    return QProcess::execute(QStringLiteral(SORVEL_PULSE_LOOP), {"start", dir}) == 0;
}

// A loop server of the test binary's own, for tests that stop and start it (the shared one
// is left alone): started for the binary's first test, with the process's environment
// pointing at it, and gone after its last. Register it before anything connects to a server.
class PrivateLoop : public ::testing::Environment {
  public:
    void SetUp() override
    {
        char dir[] = "/tmp/sorvel-loop.XXXXXX"; // short: the server's socket path has a limit
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        ASSERT_TRUE(Start());
        setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + m_dir + "/pulse/native").c_str(), 1);
    }
    void TearDown() override
    {
        Stop();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    bool Stop() const { return StopServer(QString::fromStdString(m_dir)); }
    bool Start() const { return StartServer(QString::fromStdString(m_dir)); }

  private:
    std::string m_dir;
};

// A WAV file played into the loop by paplay, beside the test.
class LoopPlayer {
  public:
    LoopPlayer() = default;
    LoopPlayer(const LoopPlayer&) = delete;
    LoopPlayer& operator=(const LoopPlayer&) = delete;
    ~LoopPlayer() { Finish(m_process); }

    bool Start(const QString& wav)
    {
        m_process.start(QStringLiteral("paplay"), {wav});
        return m_process.waitForStarted(kProcessMs);
    }
    // Waits for the whole file to have been played.
    bool WaitForEnd()
    {
        // An end already seen by the event loop: waitForFinished would say false.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(kProcessMs))
            return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    // Start and WaitForEnd.
    bool Play(const QString& wav) { return Start(wav) && WaitForEnd(); }

  private:
    QProcess m_process;
};

// The loop's sink recorded into a WAV file (mono, 16 bits, the sink's rate) by parecord.
// At a short latency, so that the file grows as the sound comes, and so that the null sink
// plays in short steps as a sound card does (asked for no short latency, it renders two
// seconds ahead at a time, and every new stream waits for that).
class LoopRecording {
  public:
    explicit LoopRecording(QString wav) : m_wav(std::move(wav)) {}
    LoopRecording(const LoopRecording&) = delete;
    LoopRecording& operator=(const LoopRecording&) = delete;
    ~LoopRecording() { Stop(); }

    // Starts it and waits for its first sound in the file.
    bool Start()
    {
        m_process.start(QStringLiteral("parecord"),
                        {"-d", "loop.monitor", QStringLiteral("--rate=%1").arg(kLoopRate), "--channels=1",
                         "--format=s16le", "--file-format=wav", "--latency-msec=10", m_wav});
        return m_process.waitForStarted(kProcessMs) &&
               QTest::qWaitFor([this] { return Bytes() > kWavHeaderBytes; }, kStallMs);
    }
    // Waits until ms more of sound than the file holds now are in it: whatever was played
    // before now has then reached it.
    bool TakeTail(int ms)
    {
        const qint64 want = Bytes() + qint64{ms} * kLoopRate / 1000 * 2;
        return QTest::qWaitFor([&] { return Bytes() >= want; }, ms + kStallMs);
    }
    // Ends the recording, leaving a whole WAV file.
    void Stop() { Finish(m_process); }

  private:
    static constexpr qint64 kWavHeaderBytes = 44;

    qint64 Bytes() const { return QFileInfo(m_wav).size(); }

    QString m_wav;
    QProcess m_process;
};

// The engine on the real Qt sound devices with the fake's roles but a real timer service and
// clock, so that the Qt event loop drives it. Open makes the engine once the settings are
// in place; OnInitialUpdate is the test's to call, once what the engine shows is too.
class QtLoopEngine {
  public:
    QtLoopEngine() = default;
    void Open(FakeEngineHost& host)
    {
        SetWaveDevices(&m_devices);
        const EngineRoles fake = host.Roles();
        m_engine = std::make_unique<CDtmfEngine>(
            EngineRoles{fake.form, fake.book, fake.panel, fake.monitor, fake.history, m_timers, m_clock});
        m_timers.SetTickHandler([this](int id) { m_engine->OnTimer(id); });
    }
    QtLoopEngine(const QtLoopEngine&) = delete;
    QtLoopEngine& operator=(const QtLoopEngine&) = delete;
    ~QtLoopEngine() { Close(); }

    CDtmfEngine* operator->() const { return m_engine.get(); }
    CDtmfEngine& operator*() const { return *m_engine; }
    Clock& TheClock() { return m_clock; }

    // Ends the engine and waits until every stream is closed with the server (a test
    // failure when one is left), before the next test or the exit.
    void Close()
    {
        if (!m_engine)
            return;
        m_engine->Teardown();
        m_timers.SetTickHandler({});
        m_engine.reset();
        SetWaveDevices(nullptr);
        EXPECT_TRUE(WaitUntilStreamsClosed());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

  private:
    QtWaveDevices m_devices;
    QtTimerService m_timers;
    SystemClock m_clock;
    std::unique_ptr<CDtmfEngine> m_engine;
};

// A test of the engine on the Qt devices over the loop, sending 100 ms tones and blanks.
class LoopEngineTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        g_settings = Settings{};
        g_settings.Send_Mark = 100;
        g_settings.Send_Blank = 100;
        m_engine.Open(m_host);
        m_engine->OnInitialUpdate();
    }
    void TearDown() override { m_engine.Close(); }

    FakeEngineHost m_host;
    QtLoopEngine m_engine;
    ScratchDir m_scratch;
};

} // namespace sorvel::test

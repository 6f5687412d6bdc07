// SPDX-License-Identifier: GPL-3.0-or-later
// listen: live reception from the sound card's input, without a window.
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "BookFile.h"
#include "Commands.h"
#include "ListenCommand.h"
#include "ListenHost.h"
#include "ListenMessages.h"
#include "StandardListen.h"
#include "StopSignals.h"
#include "Utf8Text.h"
#include "engine/CDtmfEngine.h"
#include "engine/EngineFlags.h"
#include "qtaudio/QtWaveDevices.h"
#include "shell/SettingRanges.h"
#include "shell/SettingsProfile.h"

namespace sorvel::tools {

namespace {

// Receives DTMF codes live from a sound input and prints them until a signal stops it.
// RunListenCommand parses the options, takes the stop signals, creates the Qt application, picks
// the device, loads the code book and lays the options over the profile in g_settings. Then one of
// two receivers runs with the same ListenHost: RunStandardListen, or a CDtmfEngine in the Qt event
// loop, where a timer prints codes and a socket notifier handles the stop signal. Either way the
// devices are unregistered before the sound streams are closed.
void PrintListenUsage(std::FILE* out)
{
    std::fprintf(out, "usage: sorvel-dtmf listen [--book FILE] [--json] [--times] [--device NAME]\n"
                      "                          [--mode 1|2|3] [--trigger 0-6] [--blank SECONDS]\n"
                      "       sorvel-dtmf listen --detector standard [--floor DB] [--book FILE] [--json]\n"
                      "                          [--times] [--digits] [--device NAME] [--blank SECONDS]\n"
                      "       sorvel-dtmf listen --list-devices\n"
                      "  Receives DTMF codes from the sound card's input as the program's receiver does and\n"
                      "  prints each code once the blank time has passed after it, until SIGINT (Ctrl+C) or\n"
                      "  SIGTERM, which print the code in progress. The program's settings are the defaults\n"
                      "  (read from its profile, never written); codes of fewer than 3 characters are left\n"
                      "  out when the setting says so. No voice records are made.\n"
                      "  --detector NAME   program (the default): the program's receive cycle, with its\n"
                      "                    trigger level and strictness; standard: the level-independent\n"
                      "                    detector of decode, for quiet or noisy inputs\n"
                      "  --floor DB        standard: the weakest tone taken, -120 to 0 dBFS (default -50)\n"
                      "  --book FILE       name each code from a code book (\"dtmflst.dt\" format)\n"
                      "  --json            one JSON object a line: device, time (seconds since 1970), code,\n"
                      "                    name; standard: also start and end (the first digit's start,\n"
                      "                    the last digit's end, seconds since 1970)\n"
                      "  --times           put the local time of each code and a tab before it\n"
                      "  --digits          standard: every digit the moment it ends instead of the codes\n"
                      "                    (with --json: device, symbol, start, end)\n"
                      "  --device NAME     the input with this id or description (see --list-devices)\n"
                      "  --list-devices    list the inputs: id, a tab, description; '*' marks the default\n"
                      "  --mode N          program: analysis level \"ﾚﾍﾞﾙN\": 1 strictest, 3 most lenient\n"
                      "  --trigger N       program: trigger level: 0 none, N = -5N dB\n"
                      "  --blank SECONDS   silence that ends a code, 0-32767; standard: decimals too (0.5)\n"
                      "Exit status: 0 stopped by a signal, 1 no sound server, the input cannot be recorded\n"
                      "or the output not written, 2 bad arguments, code book or device.\n");
}

// The -1 marks lie outside the accepted ranges, because 0 is a real choice for the trigger and the
// blank time. The floor is an optional instead, since -1 dBFS is a level the user may give. An
// empty book or device means the option was not given.
struct ListenOptions {
    std::string book;
    std::string device;
    bool json = false;
    bool times = false;
    bool listDevices = false;
    long mode = -1; // -1: the profile's
    long trigger = -1;
    double blank = -1; // seconds; -1: the profile's
    bool digits = false;
    bool standard = false; // --detector standard
    std::optional<double> floorDb;
};

// Returns the exit code as well as printing, so that the parser can report and leave in one
// statement.
int UsageError(const std::string& what)
{
    std::fprintf(stderr, "sorvel-dtmf listen: %s (see 'sorvel-dtmf listen --help')\n", what.c_str());
    return kExitUsage;
}

// 0: parsed; -1: help printed; otherwise the exit code.
int ParseListenArgs(int argc, char** argv, ListenOptions& o)
{
    // Options that take a value step i past it themselves. An option given twice keeps its last
    // value: --mode 1 --mode 3 leaves 3.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help ends the parsing at once: a mistake before it is still reported, one after it is
        // not.
        if (arg == "--help" || arg == "-h") {
            PrintListenUsage(stdout);
            return -1;
        }
        if (arg == "--json" || arg == "--times" || arg == "--list-devices" || arg == "--digits") {
            (arg == "--json" ? o.json : arg == "--times" ? o.times : arg == "--digits" ? o.digits : o.listDevices) = true;
            continue;
        }
        if (arg == "--blank") {
            // A missing value and one that is malformed or out of range both end up as nullopt and
            // share one message.
            const auto seconds = i + 1 < argc ? ParseBoundedNumber(argv[i + 1], 0, 32767) : std::nullopt;
            if (!seconds)
                return UsageError("--blank takes seconds 0-32767 (decimals too: 0.5)");
            o.blank = *seconds;
            ++i;
            continue;
        }
        if (arg == "--detector" || arg == "--floor") {
            if (i + 1 >= argc)
                return UsageError(arg + " takes a value");
            // The next argument is taken whatever it looks like, so the leading minus in --floor
            // -50 does not make it an option.
            const std::string value = argv[++i];
            if (arg == "--floor") {
                o.floorDb = ParseBoundedNumber(value, -120, 0);
                if (!o.floorDb)
                    return UsageError("--floor takes a level in dBFS from -120 to 0");
            } else if (value == "standard" || value == "program") {
                o.standard = value == "standard";
            } else {
                return UsageError("--detector takes standard or program, not '" + value + "'");
            }
            continue;
        }
        if (arg == "--book" || arg == "--device") {
            // An empty value is refused because the empty string already stands for an option not
            // given.
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return UsageError(arg + " takes a value");
            (arg == "--book" ? o.book : o.device) = argv[++i];
            continue;
        }
        // The options that take a whole number differ only in range and target, so a row here is
        // enough to parse another one. The target must be a long in o that starts at -1, or the
        // checks after the loop cannot tell whether it was given.
        struct {
            const char* name;
            long lo, hi;
            long* to;
        } const numeric[] = {
            {"--mode", 1, 3, &o.mode}, {"--trigger", 0, 6, &o.trigger}};
        bool matched = false;
        for (const auto& n : numeric) {
            if (arg != n.name)
                continue;
            matched = true;
            const auto value = i + 1 < argc ? ParseBoundedInt(argv[i + 1], n.lo, n.hi) : std::nullopt;
            if (!value)
                return UsageError(arg + " takes a number " + std::to_string(n.lo) + "-" +
                                  std::to_string(n.hi));
            *n.to = *value;
            ++i;
        }
        // Reached with no match only when none of the branches above knew the argument either;
        // stray words without dashes end here too.
        if (!matched)
            return UsageError("unexpected argument '" + arg + "'");
    }
    // The options are checked against each other only after the loop, because --detector may
    // follow them: in --mode 2 --detector standard the detector is not yet known when the mode is
    // read.
    if (o.standard && (o.mode >= 0 || o.trigger >= 0))
        return UsageError(
            std::string(o.mode >= 0 ? "--mode" : "--trigger") +
            " belongs to the program's receiver (--detector program), not to the standard detector");
    if (!o.standard && o.floorDb)
        return UsageError("--floor belongs to the standard detector (--detector standard)");
    if (!o.standard && o.digits)
        return UsageError("--digits belongs to the standard detector (--detector standard)");
    // The program's setting is a 16-bit integer, which is also why 32767 is the upper limit. 2.0
    // equals its floor and passes; 2.5 does not and is refused rather than cut to 2.
    if (!o.standard && o.blank >= 0 && o.blank != std::floor(o.blank))
        return UsageError("the program's receiver takes --blank in whole seconds; decimals go with --detector standard");
    return 0;
}

int ListDevices()
{
    // The mark stands directly before the id, without a space, so a script has to strip it from
    // the default's line before passing the id to --device.
    for (const InputDeviceInfo& d : QtWaveDevices::InputDevices())
        std::printf("%s%s\t%s\n", d.isDefault ? "*" : "", d.id.c_str(), d.description.c_str());
    // Output to a pipe or file may sit in the buffer until here, so the flush is what brings out a
    // full disk or similar failure for the exit status.
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
}

// The profile's settings with the options on top. Voice recording stays off: a receiver
// without a window has no history window to play or keep the records from.
void ApplySettings(const ListenOptions& o)
{
    // Loading has to come first: it fills g_settings, and would overwrite options applied before
    // it.
    LoadSettings(ProfilePath());
    // The option counts from 1 and the setting from 0, so --mode 1 is stored as 0 and --mode 3 as
    // 2.
    if (o.mode >= 0)
        g_settings.Analize_Mode = static_cast<int16_t>(o.mode - 1);
    // Stored as given, without the shift the mode needs; 0 counts as given and replaces the
    // profile's level.
    if (o.trigger >= 0)
        g_settings.Receive_Trig = static_cast<int16_t>(o.trigger);
    // For the standard detector the cast drops the decimals, 0.5 becoming 0. That does no harm
    // there, as RunListenCommand hands it o.blank itself and not this setting.
    if (o.blank >= 0)
        g_settings.Analize_SpaceTime = static_cast<int16_t>(o.blank); // whole unless standard
    g_settings.Voice_RegistSw = 0;
}

// Qt's own warnings (a sound server it cannot reach, ...) are left out: the tool says what
// failed in a line of its own words. Critical and fatal ones still go out, under its name.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "sorvel-dtmf listen: %s\n", EscapeControls(text.toStdString()).c_str());
}

// The sound streams are deleted from the event loop, which has ended: delete them now, while
// the connection to the sound server is still there, as the program does at its exit.
void CloseSoundStreams(QtWaveDevices& devices)
{
    // Outside a running event loop, deferred deletions wait until they are sent by type like this.
    // The first call clears those already posted, the second those that closing the devices may
    // add.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    devices.CloseForExit(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int RunListenCommand(int argc, char** argv)
{
    ListenOptions o;
    // Help that was asked for is a success, so the parser's -1 becomes kExitOk; a positive value
    // is already the exit code.
    if (const int rc = ParseListenArgs(argc, argv, o); rc != 0)
        return rc < 0 ? kExitOk : rc;

    // Before Qt starts any thread, so that every thread inherits the block.
    StopSignals stopSignals;
    if (!stopSignals.Valid()) {
        std::fprintf(stderr, "sorvel-dtmf listen: cannot take the stop signals: %s\n", std::strerror(errno));
        return kExitFailure;
    }
    // Installed before the application object, so that messages from its construction are filtered
    // too.
    qInstallMessageHandler(QtMessages);
    // Qt sees the program name only and cannot take one of the tool's options for its own.
    // QCoreApplication keeps referring to both variables, so they must live as long as app does.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    // The query needs app to exist. It also comes before --list-devices, so with no input at all
    // that option ends in this message and kExitFailure, not in an empty list.
    if (const std::string reason = NoSoundInputReason(); !reason.empty()) {
        std::fprintf(stderr, "sorvel-dtmf listen: %s\n", reason.c_str());
        return kExitFailure;
    }
    if (o.listDevices)
        return ListDevices();

    QtWaveDevices devices;
    // Without --device nothing is selected here and devices keeps its own choice.
    if (!o.device.empty() && !devices.SelectInput(o.device)) {
        std::fprintf(stderr, "sorvel-dtmf listen: no input device '%s' (see --list-devices)\n",
                     o.device.c_str());
        return kExitUsage;
    }
    // JSON output names the input by its description even when the user gave its id. The text
    // given is only the fallback for when no listed input matches, and is empty when there is
    // neither a --device nor a default.
    std::string deviceName = o.device;
    for (const InputDeviceInfo& d : QtWaveDevices::InputDevices()) {
        if (o.device.empty() ? d.isDefault : (d.id == o.device || d.description == o.device)) {
            deviceName = d.description;
            break;
        }
    }

    ListenHost host(stdout, ListenFormat{o.json, o.times, deviceName});
    if (!o.book.empty()) {
        std::string reason;
        // A book that does not load ends the command before any reception starts, so codes are not
        // printed without the names that were asked for.
        if (!LoadBookFile(o.book, host.Book(), false, reason)) {
            std::fprintf(stderr, "sorvel-dtmf listen: --book %s: %s\n",
                         EscapeControls(ValidUtf8(o.book)).c_str(), reason.c_str());
            return kExitUsage;
        }
        host.FillList();
    }
    // Must precede both receivers: the standard branch reads g_settings for its blank time, and
    // the engine is constructed after this too.
    ApplySettings(o);
    SetWaveDevices(&devices);

    int exitCode = kExitOk;
    if (o.standard) {
        StandardListenSettings settings;
        // A hand-edited profile's blank time is used at the nearest limit, as the receiver does.
        settings.blankSeconds = o.blank >= 0 ? o.blank : WithinDialogRanges(g_settings).Analize_SpaceTime;
        // Without --floor the default that StandardListenSettings carries stays in force.
        settings.floorDb = o.floorDb.value_or(settings.floorDb);
        settings.digits = o.digits;
        exitCode = RunStandardListen(devices, host, settings, stopSignals);
        // The same closing order as at the end of the function, needed here because this branch
        // returns early.
        SetWaveDevices(nullptr);
        CloseSoundStreams(devices);
        return exitCode;
    }
    {
        // The engine lives in a block of its own so that it is destroyed before the devices are
        // unregistered and their streams closed below.
        CDtmfEngine engine(host.Roles());
        host.Attach(&engine);
        engine.StartReceive();
        // Whether the start succeeded is read from the engine's mode: without the receive flag
        // there is nothing to wait for, and the event loop is not entered.
        if (!(engine.Mode() & MODE_RECEIVE)) {
            exitCode = kExitFailure; // the engine has said why
        } else {
            // A failed re-arm stops the reception with a message: the receiver has ended. Not
            // so once a stop signal has ended it: a tick due in the same turn of the event loop
            // must not take that stop for a failure.
            bool stopped = false;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (stopped)
                    return;
                // The order matters. Logged entries go first, so that the entry of a code already
                // printed early is matched and dropped before PrintFinishedCode remembers a newer
                // one. If writing has failed, the second call is skipped.
                const bool writing = host.PrintNewEntries() && host.PrintFinishedCode();
                if (!writing || !(engine.Mode() & MODE_RECEIVE)) {
                    exitCode = kExitFailure;
                    app.quit();
                }
            });
            // The signal arrives as a readable descriptor, so the lambda runs as an ordinary event
            // between timer ticks and may use the engine and stdio, which a real signal handler
            // must not.
            QSocketNotifier stopper(stopSignals.Descriptor(), QSocketNotifier::Read);
            QObject::connect(&stopper, &QSocketNotifier::activated, [&] {
                // A wake-up with no signal to take, or a second signal after the stop, changes
                // nothing.
                if (stopSignals.Take() == 0 || stopped)
                    return;
                stopped = true;
                watch.stop();
                // Reception is stopped before the last print, so that an entry logged by the stop
                // for the code in progress still comes out. Quitting first would leave it
                // unprinted.
                engine.StopReceive();
                if (!host.PrintNewEntries())
                    exitCode = kExitFailure;
                app.quit();
            });
            watch.start(kTickTimerMs);
            app.exec();
        }
        // The host's tick handler holds a plain pointer to the engine, so it is detached before
        // the block ends and destroys the engine.
        engine.Teardown();
        host.Attach(nullptr);
    }
    SetWaveDevices(nullptr);
    CloseSoundStreams(devices);
    return exitCode;
}

} // namespace sorvel::tools

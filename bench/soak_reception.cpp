// One simulated hour of live reception on the simulated sound devices: a code every few
// seconds, voice records on. Prints the process's resident memory and open file descriptors
// at the start, every simulated 10 minutes and at the end, with the history and the voice
// records made so far, so that growth beyond the history itself shows. Asserts nothing.
//
// Built and run by bench/soak_reception.sh.

#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "codebook/CDtmfD.h"
#include "engine/CDtmfEngine.h"
#include "send/ToneTable.h"
#include "shell/Settings.h"
#include "sound/SimulatedWaveDevices.h"

namespace {

using namespace sorvel;

constexpr uint64_t kStepMs = 10;
constexpr uint64_t kHourMs = 3600 * 1000;
constexpr uint64_t kReportMs = 600 * 1000;
constexpr uint64_t kCodeEveryMs = 7000; // one code of four keys every 7 s
constexpr double kToneMs = 100;

// A host with no screen: it keeps the timers and clocks and answers every message with OK.
class SoakHost : public EngineHost {
  public:
    explicit SoakHost(std::string dir) : m_dir(std::move(dir)) {}

    MessageAnswer ShowMessage(const std::string& text, const std::string&, MessageButtons,
                              MessageOwner) override
    {
        ++messages;
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return MessageAnswer::kOk;
    }
    void ReadForm(FormData&) override {}
    void RefreshForm(const FormData&) override {}
    void FocusCodeEdit(bool) override {}
    int16_t FindCode(const std::string& code) override { return book.FindCode(list, code); }
    std::string ListLineText(int index) override { return list.GetText(index); }
    int SelectedListLine() override { return list.GetCurSel(); }
    void SelectListLine(int index) override { list.SetCurSel(index); }
    void DrawLamp(Lamp, LampColour) override {}
    void SetStatusText(const std::string&) override {}
    bool IsMonitorOpen() override { return false; }
    void OpenMonitor() override {}
    void ShowWaveform(const double*, int) override {}
    void ShowSpectrum(const int16_t*, int, int) override {}
    void RefreshHistory() override {}
    void StartTimer(int id, int periodMs) override
    {
        timers[id] = {static_cast<uint32_t>(periodMs), tick + periodMs};
    }
    void KillTimer(int id) override { timers.erase(id); }
    std::string StartupDirectory() override { return m_dir; }
    uint32_t TickCount() override { return tick; }
    std::time_t Now() override { return now; }
    std::tm LocalTime(std::time_t t) override
    {
        std::tm tm{};
        gmtime_r(&t, &tm);
        return tm;
    }

    struct Timer {
        uint32_t period;
        uint32_t due;
    };
    std::map<int, Timer> timers;
    uint32_t tick = 1000000;
    std::time_t now = 1703419200;
    int messages = 0;
    CDtmfD book;
    CDtmfD::ListBox list;

  private:
    std::string m_dir;
};

// The code sent in the n-th slot: four keys that change from slot to slot.
std::string CodeOfSlot(uint64_t slot)
{
    static const char kKeys[] = "0123456789*#ABCD";
    std::string code;
    uint64_t v = slot * 2654435761u + 12345;
    for (int i = 0; i < 4; ++i) {
        code += kKeys[v % 16];
        v /= 16;
    }
    return code;
}

// The input line: in every slot, after 500 ms, the slot's code as 100 ms keys 100 ms apart.
int16_t InputAt(uint64_t frame)
{
    static constexpr double kRowHz[4] = {697, 770, 852, 941};
    static constexpr double kColHz[4] = {1209, 1336, 1477, 1633};
    static const std::string kOrder = "123A456B789C*0#D";
    const uint64_t slotFrames = kCodeEveryMs * 11025 / 1000;
    const uint64_t inSlot = frame % slotFrames;
    const uint64_t start = 500 * 11025 / 1000;
    const uint64_t keyFrames = static_cast<uint64_t>(kToneMs * 11.025);
    if (inSlot < start)
        return 0;
    const uint64_t k = (inSlot - start) / (2 * keyFrames);
    const uint64_t inKey = (inSlot - start) % (2 * keyFrames);
    if (k >= 4 || inKey >= keyFrames)
        return 0;
    const std::size_t key = kOrder.find(CodeOfSlot(frame / slotFrames)[k]);
    const double t = static_cast<double>(inKey) / 11025.0;
    const double v =
        9000 * (std::sin(2 * M_PI * kRowHz[key / 4] * t) + std::sin(2 * M_PI * kColHz[key % 4] * t));
    return static_cast<int16_t>(std::lround(v));
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int OpenDescriptors()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
        --n; // the one opendir holds
    }
    return n;
}

std::size_t FilesIn(const std::string& dir)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    const int16_t registMax = argc > 1 ? static_cast<int16_t>(std::atoi(argv[1])) : 999;
    char pattern[] = "/tmp/sorvel-soak-XXXXXX";
    const char* dirName = mkdtemp(pattern);
    if (!dirName) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = dirName;

    ComputeAnalysisTables();
    if (BuildToneTable().failures != 0)
        return 1;
    g_settings = Settings{};
    g_settings.Voice_RegistSw = 1;
    g_settings.Voice_RegistMode = 0;
    g_settings.Voice_RegistTime = 2;
    g_settings.Voice_RegistMax = registMax;

    SimulatedWaveDevices sim;
    sim.SetInputGenerator(InputAt);
    SetWaveDevices(&sim);
    SoakHost host(dir);
    host.book.AddEntry(CDdata{"Slot zero", CodeOfSlot(0)});
    host.book.FillListBox(host.list);
    uint64_t right = 0;
    {
        CDtmfEngine engine(host);
        engine.OnInitialUpdate();
        engine.StartReceive();
        std::printf("%8s %10s %6s %8s %8s %8s %8s\n", "minute", "RSS KiB", "fds", "history", "records",
                    "files", "passes");
        auto report = [&](uint64_t ms) {
            std::printf("%8llu %10ld %6d %8zu %8d %8zu %8d\n", static_cast<unsigned long long>(ms / 60000),
                        ResidentKiB(), OpenDescriptors(), engine.History().size(), g_nVoiceFiles,
                        FilesIn(dir), sim.InputStarts());
            std::fflush(stdout);
        };
        report(0);
        for (uint64_t ms = kStepMs; ms <= kHourMs; ms += kStepMs) {
            sim.AdvanceMs(kStepMs);
            host.tick += kStepMs;
            host.now = 1703419200 + static_cast<std::time_t>(ms / 1000);
            const auto timers = host.timers;
            for (const auto& [id, timer] : timers) {
                auto it = host.timers.find(id);
                if (it == host.timers.end() || static_cast<int32_t>(host.tick - it->second.due) < 0)
                    continue;
                it->second.due += it->second.period;
                engine.OnTimer(id);
            }
            if (ms % kReportMs == 0)
                report(ms);
        }
        engine.StopReceive();
        // Every slot that began within the hour sent one code; the history holds them in order.
        const uint64_t sent = (kHourMs + kCodeEveryMs - 1) / kCodeEveryMs;
        uint64_t slot = 0;
        for (const auto& entry : engine.History())
            right += slot < sent && entry->m_code == CodeOfSlot(slot++);
        std::printf("codes sent %llu, logged in order %llu, other entries %llu, messages %d\n",
                    static_cast<unsigned long long>(sent), static_cast<unsigned long long>(right),
                    static_cast<unsigned long long>(engine.History().size() - right), host.messages);
        engine.Teardown();
        std::printf("after teardown: RSS %ld KiB, fds %d, files left %zu\n", ResidentKiB(), OpenDescriptors(),
                    FilesIn(dir));
    }
    SetWaveDevices(nullptr);
    std::filesystem::remove_all(dir);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineRig.h"
#include "send/ToneTable.h"
#include "shell/Settings.h"

namespace {

using namespace sorvel;

constexpr uint64_t kHourMs = 3600 * 1000;
constexpr uint64_t kReportMs = 600 * 1000;
constexpr uint64_t kCodeEveryMs = 7000; // one code of four keys every 7 s
constexpr double kToneMs = 100;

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

    if (BuildToneTable().failures != 0)
        return 1;
    Settings settings;
    settings.Voice_RegistSw = 1;
    settings.Voice_RegistMode = 0;
    settings.Voice_RegistTime = 2;
    settings.Voice_RegistMax = registMax;
    {
        // The tests' rig: the simulated devices and a host with no screen, moved in 10 ms steps.
        test::EngineRig rig(settings);
        rig.sim.SetInputGenerator(InputAt);
        rig.host.startupDirectory = dir;
        rig.host.AddBookEntry("Slot zero", CodeOfSlot(0));
        rig.host.whileMessageShown = [&] {
            std::fprintf(stderr, "message: %s\n", rig.host.messages.back().text.c_str());
        };
        CDtmfEngine& engine = *rig.engine;
        engine.StartReceive();
        std::printf("%8s %10s %6s %8s %8s %8s %8s\n", "minute", "RSS KiB", "fds", "history", "records",
                    "files", "passes");
        auto report = [&](uint64_t ms) {
            std::printf("%8llu %10ld %6d %8zu %8d %8zu %8d\n", static_cast<unsigned long long>(ms / 60000),
                        ResidentKiB(), OpenDescriptors(), engine.History().size(), g_nVoiceFiles,
                        FilesIn(dir), rig.sim.InputStarts());
            std::fflush(stdout);
        };
        report(0);
        for (uint64_t ms = kReportMs; ms <= kHourMs; ms += kReportMs) {
            rig.RunMs(kReportMs);
            report(ms);
        }
        engine.StopReceive();
        // Every slot that began within the hour sent one code; the history holds them in order.
        const uint64_t sent = (kHourMs + kCodeEveryMs - 1) / kCodeEveryMs;
        uint64_t slot = 0, right = 0;
        for (const auto& entry : engine.History())
            right += slot < sent && entry->m_code == CodeOfSlot(slot++);
        std::printf("codes sent %llu, logged in order %llu, other entries %llu, messages %zu\n",
                    static_cast<unsigned long long>(sent), static_cast<unsigned long long>(right),
                    static_cast<unsigned long long>(engine.History().size() - right),
                    rig.host.messages.size());
        engine.Teardown();
        std::printf("after teardown: RSS %ld KiB, fds %d, files left %zu\n", ResidentKiB(), OpenDescriptors(),
                    FilesIn(dir));
    }
    std::filesystem::remove_all(dir);
    return 0;
}

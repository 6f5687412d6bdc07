// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The codes that the file-analysis rules find in analysis samples (11025 Hz, mono, 16-bit),
// run over them at once: level 2, trigger -10dB, blank 3 s, every code flushed at the end.

#include <string>
#include <vector>

#include "receive/CAnalysisPass.h"
#include "receive/DetectorConstants.h"
#include "receive/ReceiveTestSupport.h"
#include "shell/Settings.h"
#include "sound/CWaveIO.h"

namespace sorvel::test {

inline std::vector<std::string> DecodeSamples(const std::vector<int16_t>& samples)
{
    constexpr int16_t kLevel2 = 1;
    CWaveIO wave;
    wave.SetFormat(kSampleRate, 1, 16, nullptr);
    if (!wave.Allocate(static_cast<uint32_t>(samples.size())))
        return {"<no memory>"};
    std::copy(samples.begin(), samples.end(), wave.Samples16());
    const auto count = static_cast<uint32_t>(samples.size());
    RecordingHost host;
    const AnalysisTables tables;
    CAnalysisPass pass(host, tables);
    pass.m_detector.SetAnalysisMode(kLevel2);
    pass.m_nTrigger = TriggerAmplitude(2);
    pass.m_detector.m_lBlankSamples = BlankSamples(3);
    pass.ResetForFile(wave, count);
    pass.m_lWritePos = count;
    while (count - pass.m_lAnaPos >= kBlockSamples)
        pass.RunAnalysis(false);
    pass.m_strCode = pass.FlushSymbol(std::move(pass.m_strCode));
    host.RegisterReceivedCode(pass.m_strCode, pass.m_timeCode);
    std::vector<std::string> codes;
    for (const auto& c : host.codes)
        codes.push_back(c.code);
    return codes;
}

} // namespace sorvel::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "detect/DetectorRun.h"
#include "detect/KeypadSignal.h"
#include "detect/SpeechCorpus.h"

namespace sorvel {
namespace {

using test::Detect;
using test::KeypadSignal;
using test::KeypadTone;
using test::Symbols;

// One corpus per rate, shared by the tests of the suite.
const std::vector<float>& Speech(uint32_t rate)
{
    static std::map<uint32_t, std::vector<float>> made;
    auto it = made.find(rate);
    if (it == made.end())
        it = made.emplace(rate, test::MakeSpeech(rate)).first;
    return it->second;
}

double Power(const std::vector<float>& v, std::size_t from, std::size_t count)
{
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return sum / static_cast<double>(std::max<std::size_t>(1, count));
}

class SpeechTest : public ::testing::TestWithParam<uint32_t> {};

// Over sixteen minutes of speech in nineteen voices at the defaults: not one digit.
TEST_P(SpeechTest, SpeechAloneGivesNoDigit)
{
    const uint32_t rate = GetParam();
    const auto& speech = Speech(rate);
    ASSERT_GE(speech.size(), 600u * rate) << "too little speech was made";
    const auto digits = Detect(rate, speech);
    std::string found;
    for (const DigitEvent& d : digits)
        found +=
            std::string(1, d.symbol) + " at " + std::to_string(d.start / static_cast<double>(rate)) + " s; ";
    EXPECT_TRUE(digits.empty()) << digits.size() << " false digits: " << found;
}

// Digits laid over speech with the same power as the speech where they sound: a loud syllable
// may cover one, none may be changed or added.
TEST_P(SpeechTest, DigitsInSpeechAtZeroDb)
{
    const uint32_t rate = GetParam();
    const auto& speech = Speech(rate);
    const std::string keys = "0123456789*#ABCD4512#7";
    const std::size_t begin = 30 * rate; // inside speech, not at a pause
    KeypadSignal tones(rate);
    KeypadTone pattern;
    pattern.ms = 80;
    tones.Keys(keys, pattern, 80);
    std::vector<float> mix(speech.begin() + begin, speech.begin() + begin + tones.Samples().size());
    const double gain =
        std::sqrt(Power(mix, 0, mix.size()) / Power(tones.Samples(), 0, tones.Samples().size()));
    for (std::size_t i = 0; i < mix.size(); ++i)
        mix[i] += static_cast<float>(gain * tones.Samples()[i]);
    const std::string found = Symbols(Detect(rate, mix));
    EXPECT_TRUE(test::IsMissingAtMost(found, keys, 2)) << "found " << found;
}

INSTANTIATE_TEST_SUITE_P(Rates, SpeechTest, ::testing::Values(8000u, 22050u, 48000u),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

} // namespace
} // namespace sorvel

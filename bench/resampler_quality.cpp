// SPDX-License-Identifier: GPL-3.0-or-later
// resampler_quality: what each libsoxr quality recipe does to the DTMF band on the way to
// 11025 Hz, and what it costs. For every recipe and source rate it prints the gain at the DTMF
// frequencies and at 2 kHz (the band the detector needs clean), the worst alias that a tone
// above 5512 Hz leaves in the band 600-2000 Hz, and the speed on 600 s of audio.
//
// usage: resampler_quality   (built and run by resampler_quality.sh)
#include <soxr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kOutRate = 11025;
constexpr double kTwoPi = 6.283185307179586;

std::vector<float> Resample(unsigned long recipe, double inRate, const std::vector<float>& in)
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(recipe, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_t s = soxr_create(inRate, kOutRate, 1, &error, &io, &quality, &runtime);
    std::vector<float> out(static_cast<std::size_t>(in.size() * kOutRate / inRate) + 4096);
    std::size_t written = 0;
    const std::size_t piece = 8192;
    for (std::size_t at = 0; at < in.size(); at += piece) {
        std::size_t used = 0, done = 0;
        const std::size_t n = std::min(piece, in.size() - at);
        soxr_process(s, in.data() + at, n, &used, out.data() + written, out.size() - written, &done);
        written += done;
    }
    for (std::size_t done = 1; done != 0;) {
        soxr_process(s, nullptr, 0, nullptr, out.data() + written, out.size() - written, &done);
        written += done;
    }
    soxr_delete(s);
    out.resize(written);
    return out;
}

std::vector<float> Sine(double freq, double rate, double seconds, double amplitude)
{
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(amplitude * std::sin(kTwoPi * freq * i / rate));
    return s;
}

// Amplitude of the component at freq (least squares over whole samples, middle of the signal).
double Amplitude(const std::vector<float>& s, double freq, double rate)
{
    const std::size_t from = s.size() / 4, to = s.size() * 3 / 4;
    double c = 0, q = 0;
    for (std::size_t i = from; i < to; ++i) {
        c += s[i] * std::cos(kTwoPi * freq * i / rate);
        q += s[i] * std::sin(kTwoPi * freq * i / rate);
    }
    return 2 * std::hypot(c, q) / static_cast<double>(to - from);
}

double Db(double ratio)
{
    return 20 * std::log10(std::max(ratio, 1e-12));
}

// The strongest alias, in dB under the tone, of tones above 5512 Hz that fold into the band
// 600-2000 Hz; NaN when no tone below the input's Nyquist rate folds there.
double WorstAlias(unsigned long recipe, double inRate)
{
    double worst = std::nan("");
    for (double f = 5600; f<inRate / 2; f += inRate / 2> 20000 ? 347 : 131) {
        const std::vector<float> out = Resample(recipe, inRate, Sine(f, inRate, 0.5, 10000));
        // Where the tone folds to at 11025 Hz.
        double alias = std::fmod(f, kOutRate);
        if (alias > kOutRate / 2)
            alias = kOutRate - alias;
        if (alias < 600 || alias > 2000)
            continue;
        const double db = Db(Amplitude(out, alias, kOutRate) / 10000);
        worst = std::isnan(worst) ? db : std::max(worst, db);
    }
    return worst;
}

} // namespace

int main()
{
    struct {
        const char* name;
        unsigned long recipe;
    } const recipes[] = {
        {"QQ", SOXR_QQ}, {"LQ", SOXR_LQ}, {"MQ", SOXR_MQ}, {"HQ", SOXR_HQ}, {"VHQ", SOXR_VHQ}};
    const double rates[] = {8000, 16000, 32000, 48000, 96000};
    const double bandHz[] = {697, 941, 1209, 1633, 2000};

    std::printf("resampler_quality: libsoxr recipes to 11025 Hz, mono float, one thread\n");
    std::printf("  gain at 697/941/1209/1633/2000 Hz in dB; alias: worst tone above 5512 Hz folded into "
                "600-2000 Hz, dB under the tone\n\n");
    std::printf("%-4s %6s %8s %8s %8s %8s %8s %10s\n", "rcp", "rate", "697", "941", "1209", "1633", "2000",
                "alias dB");
    for (const auto& r : recipes) {
        for (double rate : rates) {
            std::printf("%-4s %6.0f", r.name, rate);
            for (double f : bandHz) {
                const std::vector<float> out = Resample(r.recipe, rate, Sine(f, rate, 1.0, 10000));
                std::printf(" %8.4f", Db(Amplitude(out, f, kOutRate) / 10000));
            }
            const double alias = rate > kOutRate ? WorstAlias(r.recipe, rate) : std::nan("");
            if (std::isnan(alias))
                std::printf(" %10s\n", "-");
            else
                std::printf(" %10.1f\n", alias);
        }
    }

    std::printf("\nspeed: 600 s of noise-like audio at 48000 Hz and 8000 Hz to 11025 Hz, best of 3\n");
    std::printf("%-4s %12s %12s %12s %12s\n", "rcp", "48k s", "48k x real", "8k s", "8k x real");
    for (const auto& r : recipes) {
        std::printf("%-4s", r.name);
        for (double rate : {48000.0, 8000.0}) {
            std::vector<float> in(static_cast<std::size_t>(600 * rate));
            unsigned seed = 1;
            for (float& v : in) {
                seed = seed * 1103515245u + 12345u;
                v = static_cast<float>(static_cast<int>(seed >> 16 & 0x7FFF) - 16384);
            }
            double best = 1e9;
            for (int round = 0; round < 3; ++round) {
                const auto t0 = std::chrono::steady_clock::now();
                const std::vector<float> out = Resample(r.recipe, rate, in);
                const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                best = std::min(best, s);
            }
            std::printf(" %12.4f %12.0f", best, 600 / best);
        }
        std::printf("\n");
    }
    return 0;
}

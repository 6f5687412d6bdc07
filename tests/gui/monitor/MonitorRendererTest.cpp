// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's drawing from known blocks, checked by pixels: the plot, the bin marks at the
// detection's bin numbers, the traces clamped to the plot, and what each display mode shows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/TestSignal.h"
#include "monitor/MonitorImage.h"

namespace sorvel::gui {
namespace {

using test::At;
using test::BandColumn;
using test::CountColour;
using test::DetectionFeed;
using test::RenderMonitor;
using test::TestSignal;

// Fills MonitorData with made-up blocks or with the detector's result for a key's tones, paints it
// through RenderMonitor into a grey image and compares single pixels or colour counts with
// positions worked out by hand. Data flows one way: samples, then levels, then the picture, and a
// waveform must come before its spectrum. Painting takes the data as const, so one set can be
// rendered again after a zoom or a new block. The last tests check what MonitorData holds and
// drops. The colours below identify the layers, so a change of palette in the renderer must be
// repeated here.
const QColor kNavy{0, 0, 128};
const QColor kBlue{0, 0, 255};
const QColor kWhite{255, 255, 255};
const QColor kYellow{255, 255, 192};
const QColor kBlack{0, 0, 0};

// Bins where marks are expected, low tones first and high tones second. They are written out
// instead of being read from MonitorTables, so the test does not follow a change in the tables.
constexpr int kRowBins[4] = {32, 35, 39, 43};
constexpr int kColBins[4] = {56, 61, 68, 76};

// The plot without its outline. A QRect made from two points includes both, so this is 414 by 134
// pixels.
const QRect kInterior(QPoint(16, 16), QPoint(429, 149));
const QRect kSpectrumLabel(200, 153, 150, 17);

// The value comes through a plain function pointer, so a lambda passed here must not capture
// anything.
std::vector<double> Block(int n, double (*value)(int))
{
    std::vector<double> block(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        block[static_cast<std::size_t>(i)] = value(i);
    return block;
}

// Monitor data in the given mode after the detection analysed the key's tones.
MonitorData AfterKey(char key, int modeSteps)
{
    MonitorData data;
    for (int i = 0; i < modeSteps; ++i)
        data.StepMode();
    // The temporary feed refers to data and is gone at the end of this statement, before data is
    // returned.
    DetectionFeed(data).Analyse(TestSignal().Key(key, 60).Samples());
    return data;
}

// The topmost pixel of the colour within the columns, as (x, y); (-1, -1) when there is none.
QPoint Topmost(const QImage& image, int left, int right, const QColor& colour)
{
    // Rows form the outer loop, so the first hit is the highest pixel; among equals in one row the
    // leftmost wins.
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x <= right; ++x)
            if (At(image, x, y) == colour)
                return {x, y};
    return {-1, -1};
}

TEST(MonitorDrawing, EmptyMonitorIsTheNavyPlotInItsOutlineWithTheWaveformRange)
{
    const QImage image = RenderMonitor(MonitorData{});
    // Comparing with the full area proves that no stray line or mark is drawn without a block.
    EXPECT_EQ(CountColour(image, kInterior, kNavy), kInterior.width() * kInterior.height());
    for (int x = 15; x <= 430; ++x) {
        EXPECT_EQ(At(image, x, 15), kBlack) << x;
        EXPECT_EQ(At(image, x, 150), kBlack) << x;
        // The rows next to the outline must keep the grey fill, which shows that the renderer
        // paints nothing just outside it.
        EXPECT_EQ(At(image, x, 14), test::kUntouched) << x;
        EXPECT_EQ(At(image, x, 151), test::kUntouched) << x;
    }
    for (int y = 15; y <= 150; ++y) {
        EXPECT_EQ(At(image, 15, y), kBlack) << y;
        EXPECT_EQ(At(image, 430, y), kBlack) << y;
        EXPECT_EQ(At(image, 14, y), test::kUntouched) << y;
        EXPECT_EQ(At(image, 431, y), test::kUntouched) << y;
    }
    // The waveform's range is written on white; the spectrum's is not there without one.
    EXPECT_EQ(At(image, 40, 153), kWhite);
    EXPECT_GT(CountColour(image, QRect(40, 153, 60, 17), kBlack), 0);
    EXPECT_EQ(CountColour(image, kSpectrumLabel, test::kUntouched),
              kSpectrumLabel.width() * kSpectrumLabel.height());
}

TEST(MonitorDrawing, SilenceLiesOnTheBlueZeroLine)
{
    MonitorData data;
    const std::vector<double> silence(256, 0.0);
    data.ShowWaveform(silence.data(), 256);
    const QImage image = RenderMonitor(data);
    // Zero lies at 82.5, which falls in row 82, and the white trace covers the blue line there.
    // Value 255 lands at 255 * 415 / 256 + 15.5 = 428.9, hence column 428.
    for (int x = 16; x <= 428; ++x)
        EXPECT_EQ(At(image, x, 82), kWhite) << x;
    // The last value sits at column 428; the zero line shows beyond it.
    EXPECT_EQ(At(image, 429, 82), kBlue);
    EXPECT_EQ(At(image, 430, 82), kBlue);
    // Rows 81 and 83 stay navy, so trace and zero line are one pixel thick.
    EXPECT_EQ(CountColour(image, QRect(16, 81, 414, 1), kNavy), 414);
    EXPECT_EQ(CountColour(image, QRect(16, 83, 414, 1), kNavy), 414);
}

TEST(MonitorDrawing, WaveformRowsFollowTheRange)
{
    // A constant block at a quarter of the range, before and after one zoom step.
    MonitorData data;
    // 8191.75 is 32767 / 4. Half the plot is 67.5 rows high, so the trace rises 16.875 rows at
    // full range and twice that after one zoom; the fraction of the row is dropped.
    const std::vector<double> block(256, 8191.75);
    data.ShowWaveform(block.data(), 256);
    EXPECT_EQ(At(RenderMonitor(data), 200, 65), kWhite); // 82.5 - 16.875
    data.ZoomIn();
    EXPECT_EQ(At(RenderMonitor(data), 200, 48), kWhite); // 82.5 - 33.75
}

// One block that reaches or exceeds the limits of the scale; value makes the samples, level the
// height of the spectrum's raised bins.
struct ClampCase {
    const char* name;
    int modeSteps; // 0: the waveform is checked, 2: the spectrum
    double (*value)(int);
    int16_t level;
    int zoomSteps;
};

class MonitorClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(MonitorClamp, TraceStaysInsideThePlot)
{
    const ClampCase& c = GetParam();
    MonitorData data;
    // The mode is set before zooming because a zoom acts on the layers shown at that moment.
    for (int i = 0; i < c.modeSteps; ++i)
        data.StepMode();
    for (int i = 0; i < c.zoomSteps; ++i)
        data.ZoomIn();
    const std::vector<double> block = Block(256, c.value);
    data.ShowWaveform(block.data(), 256);
    std::vector<int16_t> levels(128);
    // Four raised bins alternate with four at zero, so a single spectrum trace touches both the
    // top and the bottom of the plot.
    for (std::size_t b = 0; b < levels.size(); ++b)
        levels[b] = b % 8 < 4 ? c.level : int16_t{0};
    data.ShowSpectrum(levels.data(), 26, 97);
    const QImage image = RenderMonitor(data);

    const QRect plot(QPoint(15, 15), QPoint(430, 150));
    int outside = 0;
    // The search stops above row 153, where the range labels begin; their white background would
    // otherwise count as trace.
    for (int y = 0; y < 153; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!plot.contains(x, y))
                outside += At(image, x, y) == kWhite || At(image, x, y) == kYellow;
    EXPECT_EQ(outside, 0);
    // The trace reaches both limits.
    const QColor trace = c.modeSteps == 0 ? kWhite : kYellow;
    // Rows 15 and 150 are the outline itself: a clamped trace is drawn over it, not cut off before
    // it. A renderer that simply left out values beyond the range would fail here.
    EXPECT_GT(CountColour(image, QRect(16, 15, 414, 1), trace), 0);
    EXPECT_GT(CountColour(image, QRect(16, 150, 414, 1), trace), 0);
}

// A square wave with eight samples at each end of the 16-bit range.
double FullScale(int i)
{
    return i % 16 < 8 ? 32767.0 : -32768.0;
}

// Nine zooms leave a range of about 64, so full-scale values overshoot it some 500 times. Three
// leave 32767 / 8 = 4095.9, just below level 5000, and one leaves 16383.5 against a sine of 30000.
// The 1e9 case exceeds what a 16-bit sample can hold even before scaling.
INSTANTIATE_TEST_SUITE_P(
    Blocks, MonitorClamp,
    ::testing::Values(ClampCase{"FullScale", 0, FullScale, 0, 0},
                      ClampCase{"FullScaleZoomed", 0, FullScale, 0, 9},
                      ClampCase{"BeyondTheSampleRange", 0, [](int i) { return i % 2 ? 1e9 : -1e9; }, 0, 0},
                      ClampCase{"SineZoomedOnce", 0, [](int i) { return 30000.0 * std::sin(i * 0.2); }, 0, 1},
                      ClampCase{"FullLevels", 2, FullScale, 32767, 0},
                      ClampCase{"FullLevelsZoomed", 2, FullScale, 32767, 9},
                      ClampCase{"LevelsAboveTheZoomedRange", 2, FullScale, 5000, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MonitorDrawing, BinMarksSitAtTheDetectionsBins)
{
    const QImage image = RenderMonitor(AfterKey('1', 1));
    int expectedBlue = 0;
    for (const int* bins : {kRowBins, kColBins}) {
        for (int i = 0; i < 4; ++i) {
            // A mark runs from its bin's left column up to the next bin's. For bin 32 that is 50
            // to 54, as bin 33 starts at 55; rounding makes some marks five and others six pixels
            // wide.
            const int left = BandColumn(bins[i]), right = BandColumn(bins[i] + 1);
            expectedBlue += right - left;
            EXPECT_EQ(At(image, left - 1, 16), kNavy) << bins[i];
            for (int x = left; x < right; ++x) {
                EXPECT_EQ(At(image, x, 16), kBlue) << bins[i];
                EXPECT_EQ(At(image, x, 15), kBlue) << bins[i]; // over the outline
            }
            EXPECT_EQ(At(image, right, 16), kNavy) << bins[i];
        }
    }
    // The count over the whole row rules out further marks, including any beside the plot.
    EXPECT_EQ(CountColour(image, QRect(0, 16, image.width(), 1), kBlue), expectedBlue);
}

TEST(MonitorDrawing, SpectrumPeaksAtTheTonesOfTheKey)
{
    const MonitorData data = AfterKey('5', 1); // 770 Hz (bins 35/36) and 1336 Hz (bins 61/62)
    const QImage image = RenderMonitor(data);
    // Bin 50 divides the band between the highest low-tone mark, 43, and the lowest high-tone
    // mark, 56, so each half has its own peak.
    const QPoint row = Topmost(image, 16, BandColumn(50), kYellow);
    const QPoint column = Topmost(image, BandColumn(50), 429, kYellow);
    // The tone falls between two bins, so the peak may stand at either one's column or between
    // them: 67 to 73 for bins 35 and 36.
    EXPECT_GE(row.x(), BandColumn(35));
    EXPECT_LE(row.x(), BandColumn(36));
    EXPECT_GE(column.x(), BandColumn(61));
    EXPECT_LE(column.x(), BandColumn(62));

    // The height of the strongest bin on the full-range scale.
    int strongest = 0;
    for (int b = 26; b < 97; ++b)
        strongest = std::max(strongest, static_cast<int>(data.Level(b)));
    // A level above 3000 stands at least 12 rows above the base line, so the peaks found cannot be
    // the flat foot of the trace.
    ASSERT_GT(strongest, 3000);
    // Levels start from row 150 and the full range is 135 rows high. The smaller y is the higher
    // peak, which must belong to the strongest bin.
    EXPECT_EQ(std::min(row.y(), column.y()), static_cast<int>(150.0 - strongest * 135.0 / 32767.0));
}

struct ModeCase {
    const char* name;
    int steps;
    bool marks;
    bool waveform;
    bool spectrum;
};

class MonitorModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(MonitorModes, EachModeDrawsItsLayers)
{
    const ModeCase& c = GetParam();
    const QImage image = RenderMonitor(AfterKey('9', c.steps));
    // Row 16 is far from the zero line in row 82, so blue found here comes from the bin marks.
    EXPECT_EQ(CountColour(image, QRect(16, 16, 414, 1), kBlue) > 0, c.marks);
    EXPECT_EQ(CountColour(image, kInterior, kWhite) > 0, c.waveform);
    EXPECT_EQ(At(image, 430, 82) == kBlue, c.waveform); // the zero line's end
    EXPECT_EQ(CountColour(image, kInterior, kYellow) > 0, c.spectrum);
    EXPECT_EQ(CountColour(image, kSpectrumLabel, kBlack) > 0, c.spectrum);
}

// Three steps lead back to the first mode, so the last case must match the first.
INSTANTIATE_TEST_SUITE_P(Modes, MonitorModes,
                         ::testing::Values(ModeCase{"Waveform", 0, false, true, false},
                                           ModeCase{"Both", 1, true, true, true},
                                           ModeCase{"Spectrum", 2, true, false, true},
                                           ModeCase{"WaveformAgain", 3, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MonitorDrawing, WithoutTheSpectrumLayerOnlyItsTraceIsMissing)
{
    // The data still hold a valid spectrum; the flag passed to RenderMonitor leaves out the trace,
    // while marks and range label follow the data and the mode.
    const MonitorData data = AfterKey('9', 1);
    const QImage image = RenderMonitor(data, false);
    EXPECT_EQ(CountColour(image, kInterior, kYellow), 0);
    EXPECT_GT(CountColour(image, QRect(16, 16, 414, 1), kBlue), 0);
    EXPECT_GT(CountColour(image, kSpectrumLabel, kBlack), 0);
}

TEST(MonitorData, ABlockOfAnotherLengthDropsTheHeldSpectrum)
{
    MonitorData data = AfterKey('1', 1);
    ASSERT_TRUE(data.SpectrumValid());
    // A value of 100 moves the trace by 0.2 rows at full range, so it stays in row 82 where the
    // pixel checks below look for it.
    const std::vector<double> same(256, 100.0), shorter(128, 100.0);
    data.ShowWaveform(same.data(), 256);
    EXPECT_TRUE(data.SpectrumValid());
    data.ShowWaveform(shorter.data(), 128);
    EXPECT_FALSE(data.SpectrumValid());
    EXPECT_EQ(data.Count(), 128);
    const QImage image = RenderMonitor(data);
    // The mode still includes the spectrum, so marks and trace vanish because no valid spectrum is
    // held.
    EXPECT_EQ(CountColour(image, QRect(16, 16, 414, 1), kBlue), 0);
    EXPECT_EQ(CountColour(image, kInterior, kYellow), 0);
    // 128 values span the same width: the last one at column 127 * 415 / 128 + 15.5.
    EXPECT_EQ(At(image, 427, 82), kWhite);
    EXPECT_EQ(At(image, 428, 82), kBlue);
}

TEST(MonitorData, SamplesAreTruncatedTowardZero)
{
    MonitorData data;
    // Fractions are cut, not rounded, values beyond 16 bits stop at the nearest limit, and NaN
    // becomes 0. In C++ converting such a value straight to an integer is undefined, so the limits
    // have to be applied first.
    const std::vector<double> samples = {
        1.9, -1.9, 32767.9, -32768.5, 40000.0, -40000.0, std::numeric_limits<double>::quiet_NaN(), 12.0};
    data.ShowWaveform(samples.data(), static_cast<int>(samples.size()));
    const std::vector<int16_t> expected = {1, -1, 32767, -32768, 32767, -32768, 0, 12};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(data.Waveform(static_cast<int>(i)), expected[i]) << i;
}

TEST(MonitorData, TheSpectrumBandStaysWithinTheHeldLevels)
{
    MonitorData data;
    data.StepMode();
    const std::vector<int16_t> levels(128, 1000);
    data.ShowSpectrum(levels.data(), 26, 97); // before any block: nothing held
    EXPECT_FALSE(data.SpectrumValid());

    // A block of 100 samples has room for 50 levels, so the band 26 to 96 offered below is cut to
    // end at 50.
    const std::vector<double> block(100, 0.0);
    data.ShowWaveform(block.data(), 100);
    data.ShowSpectrum(levels.data(), 26, 97);
    ASSERT_TRUE(data.SpectrumValid());
    EXPECT_EQ(data.FirstBin(), 26);
    EXPECT_EQ(data.EndBin(), 50);
    const QImage image = RenderMonitor(data);
    EXPECT_GT(CountColour(image, kInterior, kYellow), 0);
    // The column tones lie beyond this band; their marks stay off the plot's surroundings.
    EXPECT_EQ(CountColour(image, QRect(431, 0, 15, 153), kBlue), 0);

    // With first and end bin equal there are no bins to spread across the plot, and rendering must
    // cope with that width of zero.
    data.ShowSpectrum(levels.data(), 40, 40); // an empty band draws no trace
    EXPECT_EQ(CountColour(RenderMonitor(data), kInterior, kYellow), 0);
}

} // namespace
} // namespace sorvel::gui

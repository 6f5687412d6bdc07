// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive/ReadWaveForAnalysis.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <new>
#include <vector>

#include "receive/AnalysisConverter.h"
#include "shell/Settings.h"
#include "sound/FormatChunk.h"
#include "sound/RiffReader.h"

namespace sorvel {

namespace {

constexpr uint32_t kPieceBytes = 64 * 1024; // read buffer, rounded down to whole frames

// Since text is taken by value, a caller may pass reason itself: the copy exists before reason is
// assigned. The result is false in every case, so callers return it directly.
bool Fail(CWaveIO& wave, std::string& reason, std::string text)
{
    wave.Free();
    reason = std::move(text);
    return false;
}

bool ReadFormat(RiffReader& reader, WaveFormat& format, std::string& reason)
{
    format = WaveFormat{};
    if (ReadFormatChunk(reader, format))
        return true;
    // The format tag fills the first two bytes of the chunk, so a chunk shorter than that is
    // reported as cut short and not blamed on its tag.
    if (!reader.HasChunk())
        reason = "no \"fmt \" chunk";
    else if (reader.ChunkSize() >= 2 && format.wFormatTag != kFormatPcm)
        reason = "not PCM (format tag " + std::to_string(format.wFormatTag) + ")";
    else
        reason = "the \"fmt \" chunk is cut short";
    return false;
}

} // namespace

bool OpenWaveForAnalysis(const std::string& path, RiffReader& reader, AnalysisConversion& plan,
                         std::string& reason)
{
    if (!reader.Open(path)) {
        reason = "cannot open the file";
        return false;
    }
    if (!reader.FindWave()) {
        reason = "not a RIFF WAVE file";
        return false;
    }
    WaveFormat format;
    if (!ReadFormat(reader, format, reason))
        return false;
    if (!reader.FindChunk("data")) {
        reason = "no \"data\" chunk after the \"fmt \" chunk";
        return false;
    }
    const uint32_t size = reader.ChunkSize();
    // Compared before the conversion is planned, so that ReadWaveForAnalysis does not allocate for
    // samples the file does not hold.
    if (reader.ChunkAvailable() < size) {
        reason = "the data chunk claims " + std::to_string(size) + " bytes, the file holds " +
                 std::to_string(reader.ChunkAvailable());
        return false;
    }
    return PlanAnalysisConversion(format, size, plan, reason);
}

bool ReadWaveForAnalysis(const std::string& path, CWaveIO& wave, std::string& reason, WaveNotify* window,
                         uint32_t spareFrames)
{
    wave.Free();
    RiffReader reader;
    AnalysisConversion plan;
    if (!OpenWaveForAnalysis(path, reader, plan, reason))
        return Fail(wave, reason, reason);
    // Summed in 64 bits because the 32-bit sum could wrap: 4294967000 samples plus 11025 spare
    // ones would become 10729 and pass.
    if (uint64_t{plan.count} + spareFrames > std::numeric_limits<uint32_t>::max())
        return Fail(wave, reason, "too many samples");

    wave.SetFormat(kSampleRate, 1, 16, window);
    // Nothing below writes the spareFrames samples after plan.count; they stay as Allocate leaves
    // them.
    if (!wave.Allocate(plan.count + spareFrames))
        return Fail(wave, reason, "not enough memory for " + std::to_string(plan.count) + " samples");
    int16_t* out = wave.Samples16();
    const uint64_t usedBytes = plan.UsedFrames() * plan.frameBytes;
    // WAVE samples are little-endian, so a big-endian machine takes the converter path even when
    // the format already fits.
    if (plan.IsIdentity() && std::endian::native == std::endian::little) {
        // Already the analysis format: read straight into the samples.
        if (reader.Read(out, static_cast<uint32_t>(usedBytes)) != usedBytes)
            return Fail(wave, reason, "read error");
        return true;
    }

    AnalysisConverter converter;
    if (!converter.Start(plan, true, reason))
        return Fail(wave, reason, reason);
    // Frames of 6 bytes give 10922 per piece, 65532 bytes. A frame larger than the buffer size
    // would give 0 and the loop below would not advance, hence at least one.
    const uint32_t framesPerPiece = std::max<uint32_t>(1, kPieceBytes / plan.frameBytes);
    std::vector<uint8_t> piece;
    std::vector<int16_t> converted;
    try {
        piece.resize(std::size_t{framesPerPiece} * plan.frameBytes);
    } catch (const std::bad_alloc&) {
        return Fail(wave, reason, "not enough memory for the read buffer");
    }
    uint32_t written = 0;
    // The cap at plan.count - written keeps the copy from running into the spare samples or past
    // the buffer. Clearing keeps the vector's capacity for the next piece.
    const auto take = [&] {
        // The converter gives exactly plan.count samples in all.
        const auto n = static_cast<uint32_t>(std::min<std::size_t>(converted.size(), plan.count - written));
        std::copy_n(converted.begin(), n, out + written);
        written += n;
        converted.clear();
    };
    // The last piece is usually shorter: 25000 frames of 6 bytes are read as 10922, 10922 and
    // 3156.
    for (uint64_t frame = 0; frame < plan.UsedFrames();) {
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(framesPerPiece, plan.UsedFrames() - frame));
        const uint32_t bytes = n * plan.frameBytes;
        if (reader.Read(piece.data(), bytes) != bytes)
            return Fail(wave, reason, "read error");
        converter.Convert(piece.data(), n, converted);
        take();
        frame += n;
    }
    // Must follow the last Convert: samples held back until the end of the input come out here and
    // need a take of their own.
    converter.Finish(converted);
    take();
    return true;
}

} // namespace sorvel

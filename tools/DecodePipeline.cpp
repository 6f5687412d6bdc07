// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecodePipeline.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "AnalysisSetup.h"
#include "ProgramChannelDecoder.h"
#include "SampleSource.h"
#include "StandardDecoder.h"
#include "receive/CAnalysisPass.h"
#include "shell/Settings.h"
#include "sound/CWaveIO.h"

namespace sorvel::tools {

namespace {

// Live reception grows the ring two samples beyond the write position.
constexpr uint32_t kLiveRingSpare = 2;
constexpr uint32_t kReadPiece = 1 << 16;     // samples per read
constexpr uint32_t kAnalysisPiece = 1 << 14; // samples per read while the analysis follows
constexpr std::size_t kFramesPerRead = 8192; // at the input's own rate
constexpr std::size_t kSamplesPerRead16 = 1 << 15; // read straight into place: fewer, longer reads

// A worker's sample buffer, kept from file to file and only ever grown: taking fresh memory
// for every file costs more than analysing it once several threads fault pages in at once.
std::unique_ptr<CWaveIO>& WorkerBuffer()
{
    // One buffer per thread needs no lock, but it still holds the previous file's samples when the
    // next file starts, so a reader must overwrite or clear whatever it goes on to use.
    thread_local std::unique_ptr<CWaveIO> buffer;
    return buffer;
}

// A buffer of at least `frames` samples holding the first `keep` samples of the old one.
bool Grow(std::unique_ptr<CWaveIO>& buffer, uint64_t frames, uint32_t keep)
{
    const uint64_t old = buffer ? buffer->FrameCount() : 0;
    if (frames <= old)
        return true;
    // At least doubling keeps the copying in proportion to the length: with 65538 samples held and
    // 131074 asked for, 131076 are taken. The cap is there because Allocate takes a 32-bit count;
    // ReadAll refuses larger needs before it calls.
    const uint64_t size = std::min<uint64_t>(std::max(frames, 2 * old), std::numeric_limits<uint32_t>::max());
    auto bigger = std::make_unique<CWaveIO>();
    bigger->SetFormat(kSampleRate, 1, 16, nullptr);
    if (!bigger->Allocate(static_cast<uint32_t>(size)))
        return false;
    if (keep > 0)
        std::copy(buffer->Samples16(), buffer->Samples16() + keep, bigger->Samples16());
    // Replaced only once the copy is done, so a failed allocation leaves the old buffer and its
    // samples as they were.
    buffer = std::move(bigger);
    return true;
}

// All samples of the source into the buffer, then `spare` zero samples; their count, or
// false with the reason.
bool ReadAll(SampleSource& source, std::unique_ptr<CWaveIO>& buffer, uint32_t spare, uint32_t& count,
             std::string& error)
{
    // Ring positions are 32-bit: a longer input can only be decoded as a stream.
    constexpr uint64_t kMost = std::numeric_limits<uint32_t>::max();
    count = 0;
    for (;;) {
        // Room for a full piece and the spare is made before every read, so the zeros at the end
        // of the input always fit. The sum is 64-bit and cannot wrap before it is compared with
        // the limit.
        const uint64_t need = uint64_t{count} + kReadPiece + spare;
        if (need > kMost) {
            error = "longer than 108 hours; decode it as a stream ('-')";
            return false;
        }
        if (!Grow(buffer, need, count)) {
            error = "the samples do not fit in memory";
            return false;
        }
        const long got = source.Read(buffer->Samples16() + count, kReadPiece);
        if (got < 0) {
            error = source.Error();
            return false;
        }
        if (got == 0) {
            // The buffer may hold an earlier file's samples here, so the spare is cleared
            // explicitly.
            std::fill(buffer->Samples16() + count, buffer->Samples16() + count + spare, int16_t{0});
            return true;
        }
        count += static_cast<uint32_t>(got);
    }
}

// The rules of live reception over the whole input in one ring, as the program's analysis of
// a received recording runs them.
bool DecodeWholeLive(SampleSource& source, const DecodeOptions& options, const CodeCollector::Sink& sink,
                     std::string& error)
{
    // A reference, so that a buffer grown by ReadAll stays with the thread for its next file.
    std::unique_ptr<CWaveIO>& wave = WorkerBuffer();
    uint32_t count = 0;
    if (!ReadAll(source, wave, kLiveRingSpare, count, error))
        return false;
    if (count + kLiveRingSpare < kBlockSamples)
        return true; // not one block: nothing to find

    CodeCollector collector(options.minLength, sink);
    const AnalysisTables tables;
    CAnalysisPass pass(collector, tables);
    // The position is read from the pass at the moment the collector asks, not fixed here; it can
    // only be set once the pass exists, and the pass itself needs the collector first.
    collector.SetPosition([&pass] { return uint64_t{pass.m_lAnaPos}; });
    ConfigurePass(pass, options);
    // The ring is as long as the input plus its spare, so the write position set next to the
    // sample count lies inside it and the whole input is there at once.
    pass.ResetForReception(*wave, count + kLiveRingSpare);
    pass.m_lWritePos = count;
    // Runs while a whole block lies between the analysis position and the end; a shorter rest is
    // left out. The loop ends only because RunAnalysis moves m_lAnaPos on.
    while (count - pass.m_lAnaPos >= kBlockSamples) {
        pass.UpdateBlankCounter();
        pass.RunAnalysis(true);
    }
    // No more input will come to close a code that is still open, so the pending symbol is flushed
    // into it first and the code is then registered by hand.
    pass.m_strCode = pass.FlushSymbol(std::move(pass.m_strCode));
    collector.RegisterReceivedCode(pass.m_strCode, pass.m_timeCode);
    return true;
}

} // namespace

DecodePipeline::DecodePipeline(const DecodeOptions& options, bool stream, CodeCollector::Sink sink)
    : m_options(options), m_bStream(stream), m_sink(std::move(sink))
{
}

// Picks one of three ways. The standard detector, or any choice of channel other than the mix,
// goes through RunChannels. The program's detector on the mix reads a file whole for live rules,
// and otherwise analyses while it reads. The whole-input way does not look at m_bFinished; it is
// taken only when the pipeline is no stream, and RunDecode hands only streams to its stop handler.
bool DecodePipeline::Run(const std::string& path, bool readAhead, std::string& error)
{
    SourceOptions sourceOptions;
    sourceOptions.rawRate = m_options.rawRate;
    sourceOptions.raw = m_options.raw;
    sourceOptions.readAhead = readAhead;
    // The program's mix of the channels is its own conversion's, bit for bit.
    if (m_options.detector == Detector::Standard || m_options.channel != kChannelMix)
        return RunChannels(path, error);
    const std::unique_ptr<SampleSource> source = OpenSampleSource(path, sourceOptions, error);
    if (!source)
        return false;
    const bool read = m_options.live && !m_bStream ? DecodeWholeLive(*source, m_options, m_sink, error)
                                                   : ReadWhileAnalysing(*source, error);
    m_warning = source->Warning();
    return read;
}

bool DecodePipeline::ReadWhileAnalysing(SampleSource& source, std::string& error)
{
    {
        // Made here, not with the pipeline: the other ways need none of its buffers and tables.
        std::lock_guard<std::mutex> hold(m_lock);
        m_analysis.emplace(m_options, m_sink);
        if (!m_analysis->Ready()) {
            error = "the sample buffer does not fit in memory";
            return false;
        }
    }
    std::vector<int16_t> piece(kAnalysisPiece);
    for (;;) {
        {
            // Looked at before each read as well as after it, so that a Finish which came early
            // does not leave this thread waiting for input nobody wants.
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_bFinished)
                return true;
        }
        // Read without the lock: a pipe can block here for long, and Finish must be able to get in
        // meanwhile. Samples that arrive after it are dropped, as the analysis has already ended.
        const long got = source.Read(piece.data(), kAnalysisPiece);
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_bFinished)
            return true;
        if (got <= 0) {
            if (got < 0)
                error = source.Error();
            // A read error ends the analysis just as the end of input does; only the return value
            // and the error text tell them apart.
            FinishLocked();
            return got == 0;
        }
        m_analysis->Write(piece.data(), static_cast<std::size_t>(got));
    }
}

// Called with m_lock held. On failure m_channels may already hold some decoders, which the caller
// clears so that a later Finish does not end them.
bool DecodePipeline::StartChannels(const FrameSource& source, std::string& error)
{
    const uint32_t rate = source.Rate();
    const unsigned channels = source.Channels();
    if (m_options.detector == Detector::Standard &&
        (rate < StandardDetector::kMinRate || rate > StandardDetector::kMaxRate)) {
        error = "the standard detector takes rates of " + std::to_string(StandardDetector::kMinRate) +
                " to " + std::to_string(StandardDetector::kMaxRate) + " Hz, not " + std::to_string(rate) +
                " Hz (--detector program takes it)";
        return false;
    }
    if (m_options.channel > 0 && static_cast<unsigned>(m_options.channel) > channels) {
        // Worded to follow the file name and colon that Report prints, as in "a.wav: has no
        // channel 3 (2 channels)".
        error = "has no channel " + std::to_string(m_options.channel) + " (" + std::to_string(channels) +
                (channels == 1 ? " channel)" : " channels)");
        return false;
    }
    if (m_options.channel == kChannelEach && channels > kMaxEachChannels) {
        error = "--channel each takes up to " + std::to_string(kMaxEachChannels) + " channels, not " +
                std::to_string(channels);
        return false;
    }
    const unsigned decoders = m_options.channel == kChannelEach ? channels : 1;
    for (unsigned c = 0; c < decoders; ++c) {
        // Only decoders of --channel each carry a number: stereo gives two, named 1 and 2, while
        // --channel 2 gives a single one named 0.
        const unsigned named = m_options.channel == kChannelEach ? c + 1 : 0;
        if (m_options.detector == Detector::Standard) {
            m_channels.push_back(std::make_unique<StandardDecoder>(rate, m_options, named, m_sink));
            continue;
        }
        auto program = std::make_unique<ProgramChannelDecoder>(rate, m_options, named, m_sink);
        if (!program->Start(error))
            return false;
        m_channels.push_back(std::move(program));
    }
    return true;
}

// Splits interleaved frames into one mono run per decoder. With a single channel every choice
// means the same samples, so they are passed on uncopied.
void DecodePipeline::FeedChannels(const float* frames, std::size_t count, unsigned channels)
{
    if (channels == 1) {
        m_channels.front()->Feed(frames, count);
        return;
    }
    m_mono.resize(count);
    if (m_options.channel == kChannelMix) {
        // The mean, not the sum: 0.5 and -0.25 in stereo give 0.125, so the mix never exceeds its
        // loudest channel.
        const float share = 1.0f / static_cast<float>(channels);
        for (std::size_t i = 0; i < count; ++i) {
            float sum = 0;
            for (unsigned c = 0; c < channels; ++c)
                sum += frames[i * channels + c];
            m_mono[i] = sum * share;
        }
        m_channels.front()->Feed(m_mono.data(), count);
        return;
    }
    // Channel 3 gives first = 2 and one decoder; with each, first is 0 and decoder d takes channel
    // d. m_mono is refilled for every decoder.
    const unsigned first = m_options.channel > 0 ? static_cast<unsigned>(m_options.channel - 1) : 0;
    for (std::size_t d = 0; d < m_channels.size(); ++d) {
        const std::size_t c = first + d;
        for (std::size_t i = 0; i < count; ++i)
            m_mono[i] = frames[i * channels + c];
        m_channels[d]->Feed(m_mono.data(), count);
    }
}

bool DecodePipeline::RunChannels(const std::string& path, std::string& error)
{
    const std::unique_ptr<FrameSource> source = OpenFrameSource(path, m_options.rawRate, m_options.raw, error);
    if (!source)
        return false;
    const unsigned channels = source->Channels();
    // One channel of 16-bit samples goes to its decoder as read: floats would only cost time.
    const bool as16Bit = channels == 1 && source->Holds16Bit();
    // Only the buffer of the chosen read is given any size; the other stays empty.
    std::vector<float> frames(as16Bit ? 0 : kFramesPerRead * std::size_t{channels});
    std::vector<int16_t> samples(as16Bit ? kSamplesPerRead16 : 0);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!StartChannels(*source, error)) {
            m_channels.clear();
            return false;
        }
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_bFinished)
                return true;
        }
        const long got = as16Bit ? source->Read16(samples.data(), kSamplesPerRead16)
                                 : source->Read(frames.data(), kFramesPerRead);
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_bFinished)
            return true;
        if (got <= 0) {
            if (got < 0)
                error = source->Error();
            FinishLocked();
            // Asked for after the decoders have ended, so that a warning raised by their last
            // samples counts too. The source's own comes first, then that of the first decoder
            // that has one.
            m_warning = source->Warning();
            for (const auto& decoder : m_channels)
                if (m_warning.empty())
                    m_warning = decoder->Warning();
            return got == 0;
        }
        if (as16Bit)
            m_channels.front()->Feed(samples.data(), static_cast<std::size_t>(got));
        else
            FeedChannels(frames.data(), static_cast<std::size_t>(got), channels);
        // One failed decoder ends the run for all channels.
        for (const auto& decoder : m_channels) {
            if (!decoder->Error().empty()) {
                error = decoder->Error();
                FinishLocked();
                return false;
            }
        }
    }
}

// May be called from another thread while Run is working. It waits for the piece in hand, and
// codes completed by the ending reach the sink on the calling thread with m_lock held, so the sink
// must not call back into Finish.
void DecodePipeline::Finish()
{
    std::lock_guard<std::mutex> hold(m_lock);
    FinishLocked();
}

// The caller holds m_lock. The flag lets the end of input and a stop signal both come here, while
// the decoders are ended just once.
void DecodePipeline::FinishLocked()
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    if (m_channels.empty()) {
        if (m_analysis)
            m_analysis->End();
        return;
    }
    for (const auto& decoder : m_channels)
        decoder->End();
}

DecodeResult DecodeFile(const std::string& path, const DecodeOptions& options, bool readAhead)
{
    DecodeResult result;
    DecodePipeline pipeline(options, false, [&result](FoundCode f) { result.codes.push_back(std::move(f)); });
    if (!pipeline.Run(path, readAhead, result.error)) {
        result.ok = false;
        // A file that failed part way gives no codes at all, only its error, unlike a stream,
        // whose codes are out already.
        result.codes.clear();
    }
    if (options.channel == kChannelEach) {
        // Decoders are fed piece by piece in turn, so codes of different channels arrive out of
        // time order. Sorted by onset, then channel: onset 300 on channel 2 precedes onset 500 on
        // channel 1. Equal pairs keep the order they were found in.
        std::stable_sort(result.codes.begin(), result.codes.end(),
                         [](const FoundCode& a, const FoundCode& b) {
                             return a.onset != b.onset ? a.onset < b.onset : a.channel < b.channel;
                         });
    }
    result.warning = pipeline.Warning();
    return result;
}

} // namespace sorvel::tools

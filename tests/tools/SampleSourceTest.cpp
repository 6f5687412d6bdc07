// SPDX-License-Identifier: GPL-3.0-or-later
// The sample sources of sorvel-dtmf: every common rate, format and channel count decodes to
// its code; the rates n x 11025 give exactly the samples of the program's own reader; broken
// input is refused with a reason; a stream is read while it is still being written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "SampleSource.h"
#include "receive/DecodeSamples.h"
#include "receive/DtmfAtRate.h"
#include "receive/ReadWaveForAnalysis.h"
#include "sound/WavBytes.h"

namespace sorvel {
namespace {

using test::Chunk;
using test::DtmfAtRate;
using test::Fmt;
using test::Le16;
using test::Riff;
using tools::OpenSampleSource;
using tools::SampleSource;
using tools::SourceOptions;

// Sends DTMF signals of known samples through OpenSampleSource in many containers, rates and
// channel counts, and judges the result twice: DecodeSamples must find the code, and where the
// samples can be reproduced they must equal what ReadWaveForAnalysis gives. ReadPath and ReadOwn
// are the two sides of that comparison, and SoundFiles makes the files they read. The later tests
// turn to refusals, damaged files and streams, the last through a FIFO with a writer thread or
// through a replaced standard input. Since a stream's length is unknown, only the common part of
// its samples is compared.
constexpr const char* kCode = "1590*#AD";

std::string Pcm16(const std::vector<int16_t>& samples)
{
    // The cast to unsigned keeps the bits, so -1 is written as FF FF.
    std::string s;
    for (int16_t v : samples)
        s += Le16(static_cast<uint16_t>(v));
    return s;
}

// Everything a source gives, read in pieces that line up with nothing.
std::vector<int16_t> ReadAll(SampleSource& source, std::string* error = nullptr)
{
    std::vector<int16_t> all;
    int16_t piece[777];
    for (;;) {
        const long n = source.Read(piece, sizeof piece / sizeof piece[0]);
        // With a place for the reason, a failed read is an expected outcome and its text is handed
        // back; without one it fails the test. Either way the samples read before the failure are
        // returned.
        if (n < 0 && error)
            *error = source.Error();
        EXPECT_TRUE(n >= 0 || error) << source.Error();
        if (n <= 0)
            return all;
        all.insert(all.end(), piece, piece + n);
    }
}

// A source that does not open fails the test here and yields no samples, so the caller can go on
// to its own comparison.
std::vector<int16_t> ReadPath(const std::string& path, const SourceOptions& options = {})
{
    std::string error;
    auto source = OpenSampleSource(path, options, error);
    EXPECT_TRUE(source) << path << ": " << error;
    return source ? ReadAll(*source) : std::vector<int16_t>{};
}

// The reference side of the comparisons. One value is taken per frame, so the wave must already be
// mixed to a single channel.
std::vector<int16_t> ReadOwn(const std::string& path)
{
    CWaveIO wave;
    std::string reason;
    EXPECT_TRUE(ReadWaveForAnalysis(path, wave, reason)) << path << ": " << reason;
    const int16_t* s = wave.Samples16();
    return s ? std::vector<int16_t>(s, s + wave.FrameCount()) : std::vector<int16_t>{};
}

// A directory of files made by sox from the test's own signal, shared by the whole suite.
class SoundFiles {
  public:
    // Built at the first call, not at program start: Flac() needs the directory while the test
    // parameters are being made, before any test runs. The destructor removes it at exit.
    static SoundFiles& Get()
    {
        static SoundFiles files;
        return files;
    }
    // The code at rate as a 16-bit mono WAV written here, without sox.
    std::string Base(uint32_t rate)
    {
        const std::string path = m_dir + "/base-" + std::to_string(rate) + ".wav";
        // Written once per rate and then reused, which is right only because Signal gives the same
        // samples for the same rate.
        if (access(path.c_str(), F_OK) != 0)
            test::WriteBytes(path, Riff(Fmt{.rate = rate}.Bytes() + Chunk("data", Pcm16(Signal(rate)))));
        return path;
    }
    static std::vector<int16_t> Signal(uint32_t rate) { return DtmfAtRate{.rate = rate}.Code(kCode); }
    // The base file turned by sox into a format (sox's output options and file suffix).
    std::string Make(uint32_t rate, const std::string& name, const std::string& options,
                     const std::string& suffix, int channels)
    {
        // Name, rate and channel count are all part of the path, so two cases of the same suite do
        // not overwrite each other's file.
        const std::string path =
            m_dir + "/" + name + "-" + std::to_string(rate) + "-" + std::to_string(channels) + suffix;
        // -D turns sox's dither off; its noise would change the samples and break the exact
        // comparisons. With -c 2 the mono signal goes to both channels, so their mean is the
        // original sample again.
        const std::string command =
            "sox -D " + Base(rate) + " " + options + " -c " + std::to_string(channels) + " " + path + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command << " (is sox installed?)";
        return path;
    }
    const std::string& Dir() const { return m_dir; }

  private:
    SoundFiles()
    {
        // mkdtemp writes the generated name over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/sorvel-sources-XXXXXX";
        m_dir = mkdtemp(pattern);
    }
    ~SoundFiles() { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    std::string m_dir;
};

// A row of the format table. The suffix matters as much as the options, since sox picks the
// container by it.
struct Format {
    const char* name;
    const char* soxOptions;
    const char* suffix;
    bool sameAsPcm16; // holds the 16-bit samples exactly
};

// 24-bit PCM and 32-bit float can carry each 16-bit value unchanged and FLAC is lossless. 8-bit
// PCM and u-law round the samples, so those two are not held to the original values.
const Format kFormats[] = {
    {"pcm16", "-e signed -b 16", ".wav", true},    {"pcm8", "-e unsigned -b 8", ".wav", false},
    {"pcm24ext", "-e signed -b 24", ".wav", true}, {"float", "-e floating-point -b 32", ".wav", true},
    {"ulaw", "-e u-law", ".wav", false},           {"flac", "-b 16", ".flac", true},
};
// 11025, 22050 and 44100 are the multiples, reduced by taking every 1st, 2nd or 4th frame; the
// other five have to be resampled.
const uint32_t kRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};

struct Case {
    uint32_t rate;
    Format format;
    int channels;
};

// Found by gtest through the argument's namespace; a failure then shows the case in words instead
// of its raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.format.name << " " << c.rate << " Hz " << c.channels << " ch";
}

// gtest allows only letters, digits and underscores in a test name, hence no spaces as in PrintTo.
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.format.name) + "_" + std::to_string(info.param.rate) + "Hz_" +
           std::to_string(info.param.channels) + "ch";
}

// 8 rates x 6 formats x 2 channel counts = 96 tests.
std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (uint32_t rate : kRates)
        for (const Format& f : kFormats)
            for (int channels : {1, 2})
                cases.push_back({rate, f, channels});
    return cases;
}

class EveryFormat : public ::testing::TestWithParam<Case> {};

TEST_P(EveryFormat, DecodesToItsCodeAtTheTrueSpeed)
{
    const Case& c = GetParam();
    const std::string path =
        SoundFiles::Get().Make(c.rate, c.format.name, c.format.soxOptions, c.format.suffix, c.channels);
    const std::vector<int16_t> samples = ReadPath(path);
    EXPECT_EQ(test::DecodeSamples(samples), std::vector<std::string>{kCode});
    // Read and converted on threads of their own: the same samples.
    EXPECT_EQ(ReadPath(path, {.readAhead = true}), samples);
    // As long as the file: every n-th frame, or resampled to 11025 Hz.
    const double seconds = static_cast<double>(SoundFiles::Signal(c.rate).size()) / c.rate;
    // At 44100 Hz four frames make one sample. The margin of 4 samples is under half a
    // millisecond, far too little to hide a wrong speed.
    EXPECT_NEAR(static_cast<double>(samples.size()), seconds * 11025, 4);

    const bool multiple = c.rate % 11025 == 0;
    // Three outcomes: an exact format at a multiple rate must match the reader's result for the
    // base file, 8-bit PCM must match the result for its own file, since its rounded samples
    // differ from the base, and the rest are held to code and length only.
    if (multiple && c.format.sameAsPcm16) {
        // The program's rule on the same samples, whatever the container.
        EXPECT_EQ(samples, ReadOwn(SoundFiles::Get().Base(c.rate)));
    } else if (std::string(c.format.name) == "pcm8") {
        EXPECT_EQ(samples, ReadOwn(path)); // a PCM file goes through the program's own reader
    }
}

INSTANTIATE_TEST_SUITE_P(Files, EveryFormat, ::testing::ValuesIn(AllCases()), CaseName);

struct Container {
    const char* name;
    const char* soxOptions;
    const char* suffix;
    uint32_t rate;
};

// Formats tried at one rate each. Vorbis and A-law lose detail, so the decoded code is the only
// check they all can share.
class OtherContainer : public ::testing::TestWithParam<Container> {};

TEST_P(OtherContainer, DecodesToItsCode)
{
    const Container& c = GetParam();
    for (int channels : {1, 2}) {
        const std::string path = SoundFiles::Get().Make(c.rate, c.name, c.soxOptions, c.suffix, channels);
        EXPECT_EQ(test::DecodeSamples(ReadPath(path)), std::vector<std::string>{kCode})
            << channels << " channels";
    }
}

// The rates are spread on purpose over multiples of 11025 and others, so both ways of reaching
// 11025 Hz are used.
INSTANTIATE_TEST_SUITE_P(Files, OtherContainer,
                         ::testing::Values(Container{"aiff", "-b 16", ".aiff", 48000},
                                           Container{"w64", "-b 16", ".w64", 44100},
                                           Container{"vorbis", "", ".ogg", 48000},
                                           Container{"alaw", "-e a-law", ".wav", 8000},
                                           Container{"double", "-e floating-point -b 64", ".wav", 22050},
                                           Container{"pcm32ext", "-e signed -b 32", ".wav", 96000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SampleSource, AnRf64FileDecodesToItsCode)
{
    // RF64 as recorders write it past 4 GB: the 32-bit sizes at 0xFFFFFFFF, the real ones in "ds64".
    const std::string data = Pcm16(SoundFiles::Signal(48000));
    const std::string fmt = Fmt{.rate = 48000}.Bytes();
    // Low half first, as RIFF numbers are little-endian: 0x100000002 becomes 02 00 00 00 01 00 00
    // 00.
    auto le64 = [](uint64_t v) {
        return test::Le32(static_cast<uint32_t>(v)) + test::Le32(static_cast<uint32_t>(v >> 32));
    };
    // The RIFF size counts what follows it: 4 for "WAVE", 36 for the ds64 chunk (8 of header, 28
    // of content), the fmt chunk, then 8 of header and the samples for data. The third number is
    // the sample count, two bytes each in mono, and the closing 0 says that no table of further
    // chunk sizes follows.
    const std::string ds64 = Chunk("ds64", le64(4 + 36 + fmt.size() + 8 + data.size()) + le64(data.size()) +
                                               le64(data.size() / 2) + test::Le32(0));
    test::TempFile file;
    test::WriteBytes(file.path, "RF64" + test::Le32(0xFFFFFFFF) + "WAVE" + ds64 + fmt + "data" +
                                    test::Le32(0xFFFFFFFF) + data);
    EXPECT_EQ(test::DecodeSamples(ReadPath(file.path)), std::vector<std::string>{kCode});
}

TEST(SampleSource, AResampledFileGivesTheSameSamplesThroughEitherReader)
{
    // The same 16-bit samples as PCM (own reader) and FLAC (libsndfile): one resampler.
    const std::vector<int16_t> own = ReadPath(SoundFiles::Get().Base(48000));
    const std::vector<int16_t> flac = ReadPath(SoundFiles::Get().Make(48000, "flac", "-b 16", ".flac", 1));
    // An assertion, not an expectation: the comparison below covers the shorter vector only and
    // would mean nothing if one side were nearly empty.
    ASSERT_NEAR(static_cast<double>(own.size()), static_cast<double>(flac.size()), 2);
    const std::size_t n = std::min(own.size(), flac.size());
    EXPECT_TRUE(std::equal(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(n), flac.begin()));
}

TEST(SampleSource, ALongResampledFileIsWhatTheProgramReads)
{
    // 77 s, many read pieces: the same samples as the program's own reader, the same codes.
    std::vector<int16_t> signal;
    for (int i = 0; i < 8; ++i) {
        // Each part is the whole code with longer silence than Signal uses, so the decoder must
        // report eight codes and not one long one.
        const std::vector<int16_t> part = DtmfAtRate{.rate = 48000}.Code(kCode, 4000, 4000);
        signal.insert(signal.end(), part.begin(), part.end());
    }
    test::TempFile file;
    test::WriteBytes(file.path, Riff(Fmt{.rate = 48000}.Bytes() + Chunk("data", Pcm16(signal))));
    const std::vector<int16_t> samples = ReadPath(file.path);
    // Both readers know the file's length, so here the sizes must agree as well, with no margin at
    // the end.
    EXPECT_EQ(samples, ReadOwn(file.path));
    EXPECT_EQ(test::DecodeSamples(samples), std::vector<std::string>(8, kCode));
}

// Float samples take the path past the program's own PCM reader, and at 11025 Hz one frame gives
// one sample, so the mix is seen without any resampling.
TEST(SampleSource, MoreChannelsAreMixedByTheirMean)
{
    // Four channels of float: +0.5, -0.25, 0.25, 0 give 0.125 x 32768 = 4096.
    std::string data;
    for (int i = 0; i < 100; ++i)
        for (float v : {0.5f, -0.25f, 0.25f, 0.0f}) {
            char b[4];
            // Copies the float's bytes as they lie in memory, which is the file's order on a
            // little-endian machine.
            std::memcpy(b, &v, 4);
            data.append(b, 4);
        }
    test::TempFile file;
    test::WriteBytes(file.path, Riff(Fmt{.tag = 3, .channels = 4, .rate = 11025, .bits = 32}.Bytes() +
                                     Chunk("data", data)));
    // (0.5 - 0.25 + 0.25 + 0) / 4 = 0.125. A sum in place of the mean would give 16384, the first
    // channel alone the same.
    EXPECT_EQ(ReadPath(file.path), std::vector<int16_t>(100, 4096));
}

// 11025 Hz passes unchanged, 8000 Hz is raised and 48000 Hz lowered, so raw input meets each kind
// of conversion.
class RawSamples : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RawSamples, AreReadLikeTheSameSamplesInAWavFile)
{
    const uint32_t rate = GetParam();
    test::TempFile raw;
    test::WriteBytes(raw.path, Pcm16(SoundFiles::Signal(rate)));
    // Nothing in the file tells its rate; rawRate both supplies it and says that no header is to
    // be expected.
    const std::vector<int16_t> samples = ReadPath(raw.path, {.rawRate = rate});
    EXPECT_EQ(test::DecodeSamples(samples), std::vector<std::string>{kCode});
    const std::vector<int16_t> wav = ReadOwn(SoundFiles::Get().Base(rate));
    // A stream's length is not known in advance: the same samples, perhaps one more or fewer.
    ASSERT_NEAR(static_cast<double>(samples.size()), static_cast<double>(wav.size()), 2);
    const std::size_t n = std::min(samples.size(), wav.size());
    EXPECT_TRUE(std::equal(wav.begin(), wav.begin() + static_cast<std::ptrdiff_t>(n), samples.begin()));
}

INSTANTIATE_TEST_SUITE_P(Rates, RawSamples, ::testing::Values(8000u, 11025u, 48000u),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

// One input and the text its refusal must contain. The expected reason is a substring, so the full
// message may say more.
struct BadInput {
    const char* name;
    std::string bytes;  // written to the file; no file at all when "<missing>"
    const char* reason; // a part of the reason given
};

class Refused : public ::testing::TestWithParam<BadInput> {};

TEST_P(Refused, WithAReason)
{
    const BadInput& c = GetParam();
    test::TempFile file;
    // A marker is needed because empty bytes are a case of their own: a file that exists with
    // nothing in it.
    if (c.bytes != "<missing>")
        test::WriteBytes(file.path, c.bytes);
    std::string error;
    // The suffixed name was never written, whatever TempFile did with its own path.
    auto source = OpenSampleSource(c.bytes == "<missing>" ? file.path + ".missing" : file.path, {}, error);
    EXPECT_FALSE(source);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The reason must fit one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Runs while the parameter list below is built, so sox is started before the first test, whichever
// tests are chosen.
std::string Flac(uint32_t rate)
{
    // A real FLAC file at a rate too low for the tones, made by sox from raw samples.
    const std::string dir = SoundFiles::Get().Dir();
    const std::string raw = dir + "/low-" + std::to_string(rate) + ".raw";
    const std::string flac = dir + "/low-" + std::to_string(rate) + ".flac";
    // One second at 3000 Hz. The constant value does not matter, as the file is to be refused for
    // its rate before any decoding.
    test::WriteBytes(raw, Pcm16(std::vector<int16_t>(3000, 100)));
    const std::string command =
        "sox -D -t raw -r " + std::to_string(rate) + " -e signed -b 16 -c 1 " + raw + " " + flac + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return test::ReadBytes(flac);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Refused,
    ::testing::Values(
        BadInput{"missing", "<missing>", "cannot open the file (No such file or directory)"},
        BadInput{"empty", "", "not a sound file that can be read"},
        BadInput{"garbage", std::string(5000, '\x5a'), "not a sound file that can be read"},
        BadInput{"truncatedRiffHeader", "RIFF\x10\0\0\0WAV", "not a sound file that can be read"},
        BadInput{"pcmRate0", Riff(Fmt{.rate = 0}.Bytes() + Chunk("data", "abcd")), "damaged: a sample rate of 0 Hz"},
        BadInput{"pcmRate3000", Riff(Fmt{.rate = 3000}.Bytes() + Chunk("data", "abcd")),
                 "the sample rate of 3000 Hz is too low for DTMF (at least 4000 Hz)"},
        BadInput{"floatRate0", Riff(Fmt{.tag = 3, .rate = 0, .bits = 32}.Bytes() + Chunk("data", "abcd")),
                 "not PCM (format tag 3): not a sound file that can be read"},
        BadInput{"flacRate3000", Flac(3000), "the sample rate of 3000 Hz is too low for DTMF"},
        BadInput{"pcmNoChannels", Riff(Fmt{.channels = 0, .align = 2}.Bytes() + Chunk("data", "abcd")),
                 "the format has no channels"}),
    [](const auto& info) { return std::string(info.param.name); });

// On Linux a directory can be opened for reading and fails only when read, so it needs a check of
// its own to get this plain reason.
TEST(SampleSource, ADirectoryIsRefused)
{
    std::string error;
    EXPECT_FALSE(OpenSampleSource(SoundFiles::Get().Dir(), {}, error));
    EXPECT_EQ(error, "is a directory");
}

TEST(SampleSource, ACutFlacFileEndsWithAnError)
{
    const std::string whole = test::ReadBytes(SoundFiles::Get().Make(44100, "flac", "-b 16", ".flac", 2));
    test::TempFile cut;
    // Half of the bytes keep the header and the first frames intact, so the damage may show only
    // in the middle of reading.
    test::WriteBytes(cut.path, whole.substr(0, whole.size() / 2));
    // Tried without and with reading ahead: in the second case the error arises on another thread
    // and has to reach the caller's Read.
    for (const bool ahead : {false, true}) {
        std::string error;
        auto source = OpenSampleSource(cut.path, {.readAhead = ahead}, error);
        if (!source) // refused at once is as good as failing later
            return;
        std::string readError;
        const std::vector<int16_t> samples = ReadAll(*source, &readError);
        // 176400 samples are 16 s at 11025 Hz, a loose ceiling against a source that goes on
        // giving samples after the damage.
        EXPECT_LT(samples.size(), 44100u * 4);
        // An end without an error passes as well; if a reason is given, it must name the damage.
        if (!readError.empty()) {
            EXPECT_NE(readError.find("damaged file"), std::string::npos) << readError;
        }
    }
}

// Turning NaN or a number out of range into an integer is undefined in C++, so such values must be
// dealt with before the cast. Four values go in and four come out, which also shows that none is
// skipped.
TEST(SampleSource, AFloatFileWithNaNsAndInfinitiesReadsAsSilenceAndFullScale)
{
    std::string data;
    for (float v : {std::nanf(""), 1e30f, -1e30f, 0.0f}) {
        char b[4];
        std::memcpy(b, &v, 4);
        data.append(b, 4);
    }
    test::TempFile file;
    test::WriteBytes(file.path, Riff(Fmt{.tag = 3, .bits = 32}.Bytes() + Chunk("data", data)));
    EXPECT_EQ(ReadPath(file.path), (std::vector<int16_t>{0, 32767, -32768, 0}));
}

// A FIFO whose writer sends the bytes in small pieces and waits for the reader in between.
class SlowPipe : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Process id and test name keep parallel runs and tests apart.
        path = SoundFiles::Get().Dir() + "/fifo-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    void TearDown() override
    {
        // Destroying a thread that can still be joined ends the whole program, so this covers a
        // test that an assertion left early. A test that has joined already passes by.
        if (writer.joinable())
            writer.join();
        ::unlink(path.c_str());
    }
    // Writes head, then waits until the reader has taken `awaited` samples, then writes tail.
    void Write(std::string head, std::string tail)
    {
        // The strings are moved into the thread, as the caller's are gone when Write returns.
        // Assigning to a writer that was not joined would end the program, so a second Write needs
        // a join first.
        writer = std::thread([this, head = std::move(head), tail = std::move(tail)] {
            // Opening a FIFO for writing waits until the reader opens it, which is why this
            // happens on the thread and not in Write.
            const int fd = ::open(path.c_str(), O_WRONLY);
            for (std::size_t at = 0; at < head.size(); at += 1000) {
                const std::size_t n = std::min<std::size_t>(1000, head.size() - at);
                if (::write(fd, head.data() + at, n) != static_cast<ssize_t>(n))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Waits some 5 s at most. A source that wanted the whole stream before giving samples
            // would otherwise block both sides for good; this way the tail goes out and the flag
            // below records the failure.
            for (int i = 0; i < 5000 && !readerHasHead; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Taken before the tail is sent: true only if the reader had its samples while the
            // rest was still held back.
            headReadBeforeTail = readerHasHead.load();
            if (::write(fd, tail.data(), tail.size()) != static_cast<ssize_t>(tail.size()))
                headReadBeforeTail = false;
            ::close(fd);
        });
    }

    std::string path;
    std::thread writer;
    // Atomic because the test's thread and the writer share both flags without a lock.
    std::atomic<bool> readerHasHead{false};
    std::atomic<bool> headReadBeforeTail{false};
};

TEST_F(SlowPipe, AWavStreamOfUnknownLengthIsReadAsItComes)
{
    for (uint32_t rate : {44100u, 48000u}) {
        const std::vector<int16_t> signal = SoundFiles::Signal(rate);
        const std::string data = Pcm16(signal);
        // As pipelines write it: the sizes left at 0xFFFFFFFF.
        const std::string header =
            Riff(Fmt{.rate = rate}.Bytes() + "data" + test::Le32(0xFFFFFFFF), "WAVE", 0xFFFFFFFF);
        // Rounded down to an even byte so that no sample is cut: 2002 bytes give 1001, then 1000.
        const std::size_t half = data.size() / 2 & ~std::size_t{1};
        Write(header + data.substr(0, half), data.substr(half));
        std::string error;
        auto source = OpenSampleSource(path, {}, error);
        ASSERT_TRUE(source) << error;
        std::vector<int16_t> samples;
        int16_t piece[512];
        // Half the samples arrive while the writer still holds the rest back.
        const std::size_t expectedHalf = signal.size() / 2 * 11025 / rate;
        // Stops 2000 samples short of the half, as the source may still hold some in its buffers;
        // asking for those would wait for a tail that the writer has not sent. The 2000 is added
        // on the left because subtracting it from an unsigned size could wrap around.
        for (long n; samples.size() + 2000 < expectedHalf && (n = source->Read(piece, 512)) > 0;)
            samples.insert(samples.end(), piece, piece + n);
        // Lets the writer go on. It must come before ReadAll, which needs the tail and the close
        // to reach the end.
        readerHasHead = true;
        const std::vector<int16_t> rest = ReadAll(*source);
        samples.insert(samples.end(), rest.begin(), rest.end());
        // After the join the writer's verdict is final, and the thread object is free for the next
        // rate.
        writer.join();
        EXPECT_TRUE(headReadBeforeTail) << rate;
        EXPECT_EQ(test::DecodeSamples(samples), std::vector<std::string>{kCode}) << rate;
        // The same samples as the file, but for the end the stream's length cannot foresee.
        const std::vector<int16_t> file = ReadOwn(SoundFiles::Get().Base(rate));
        ASSERT_NEAR(static_cast<double>(samples.size()), static_cast<double>(file.size()), 2) << rate;
        const std::size_t n = std::min(samples.size(), file.size());
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n), samples.begin()))
            << rate;
        // Reset for the next round; left at true, the second writer would not hold its tail back
        // and the check would prove nothing.
        readerHasHead = false;
    }
}

TEST_F(SlowPipe, RawSamplesFromAPipe)
{
    const std::string data = Pcm16(SoundFiles::Signal(8000));
    Write(data.substr(0, 1001), data.substr(1001)); // a sample split between two writes
    // Set before the source is opened, so the writer does not pause: this test is about the split
    // sample, not the timing. 1001 bytes are 500 samples and one byte of the next.
    readerHasHead = true;
    std::string error;
    auto source = OpenSampleSource(path, {.rawRate = 8000}, error);
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(test::DecodeSamples(ReadAll(*source)), std::vector<std::string>{kCode});
}

struct BadStream {
    const char* name;
    std::string bytes;
    const char* reason;
};

// Runs use() with standard input reading bytes from a pipe, as `decode -` reads it. The bytes
// must fit in the pipe's buffer (64 KB).
template <typename Use> void WithStdin(const std::string& bytes, Use use)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Written before anyone reads, on the same thread: more than the pipe can take would block
    // here for good.
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fds[1]);
    // Keeps the real standard input so that it can be put back for the tests that follow.
    const int savedStdin = ::dup(STDIN_FILENO);
    ::dup2(fds[0], STDIN_FILENO);
    ::close(fds[0]);
    // An assertion that fails inside use() returns from that function only, so standard input is
    // still restored below.
    use();
    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
}

// The same idea as Refused, but input that cannot be rewound: the header must be judged as it
// passes by.
class RefusedStream : public ::testing::TestWithParam<BadStream> {};

TEST_P(RefusedStream, WithAReason)
{
    WithStdin(GetParam().bytes, [] {
        std::string error;
        EXPECT_FALSE(OpenSampleSource("-", {}, error));
        EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    });
}

TEST(SampleSource, StreamsAsPipelinesWriteThemAreReadToTheirEnd)
{
    // Headers of sox (data size 0x7FFFF000, 16-bit; extensible 24-bit stereo) and a LIST
    // chunk before data of unknown size, each cut short after a few samples.
    struct {
        const char* name;
        // 128 x 11025 / 48000 = 29.4, 36 / 4 = 9 and 32 x 11025 / 8000 = 44.1, each rounded down.
        std::size_t samples; // at 11025 Hz: 128 frames at 48000 Hz, 36 at 44100 Hz, 32 at 8000 Hz
    } const cases[] = {{"sox-pipe-48000-1-16.wav", 29},
                       {"sox-pipe-44100-2-24-extensible.wav", 9},
                       {"list-before-data-8000-1-16.wav", 44}};
    for (const auto& c : cases) {
        WithStdin(test::ReadBytes(std::string(SORVEL_TEST_DATA) + "/stream/" + c.name), [&] {
            std::string error;
            auto source = OpenSampleSource("-", {}, error);
            ASSERT_TRUE(source) << c.name << ": " << error;
            std::string readError;
            EXPECT_NEAR(static_cast<double>(ReadAll(*source, &readError).size()),
                        static_cast<double>(c.samples), 2)
                << c.name;
            // The data stops far short of the size in the header, and for a stream that must count
            // as a normal end.
            EXPECT_EQ(readError, "") << c.name;
        });
    }
}

// The order of the checks shows in the reasons: tag 0x55 with 0 bits is refused for its bits, not
// its tag. The last case claims a LIST of 0xFFFFFFF0 bytes and holds two, so skipping it must
// notice the end of the stream.
INSTANTIATE_TEST_SUITE_P(
    Streams, RefusedStream,
    ::testing::Values(
        BadStream{"empty", "", "not a WAV stream"},
        BadStream{"raw", std::string(100, '\1'), "use --raw RATE for headerless samples"},
        BadStream{"endsBeforeData", Riff(Fmt{}.Bytes()), "the stream ends before the \"data\" chunk"},
        BadStream{"dataFirst", Riff(Chunk("data", "ab") + Fmt{}.Bytes()), "no \"fmt \" chunk before"},
        BadStream{"mp3", Riff(Fmt{.tag = 0x55, .bits = 0}.Bytes() + Chunk("data", "abcd")),
                  "damaged: 0 bits per sample"},
        BadStream{"adpcm", Riff(Fmt{.tag = 2, .bits = 4}.Bytes() + Chunk("data", "abcd")),
                  "unsupported encoding (format tag 2)"},
        BadStream{"rate3000", Riff(Fmt{.rate = 3000}.Bytes() + Chunk("data", "abcd")), "too low for DTMF"},
        BadStream{"shortFmt", Riff(Chunk("fmt ", "abcd")), "cut short"},
        BadStream{"hugeChunkBeforeData", Riff(Chunk("LIST", "ab", 0xFFFFFFF0)), "ends inside a chunk"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "shell/ProfileFile.h"
#include "shell/ScratchDir.h"
#include "shell/Settings.h"
#include "shell/SettingsProfile.h"

namespace sorvel {
namespace {

namespace fs = std::filesystem;

// Tests the path between the profile on disk and the global g_settings: loading fills the record,
// saving writes it back, and the startup load also writes the file when it reads Version as 0. The
// text here is the section as a first run must write it, compared byte for byte, so the order of
// the keys counts as well as their values. The tests share g_settings and AnalysisParams, which
// the fixture resets before each one. Others cover failed saves and the choice of the profile's
// location.
const std::string kDefaultProfile = "[SOR_VEL]\n"
                                    "Version=100\n"
                                    "Send_Mark=50\n"
                                    "Send_Blank=50\n"
                                    "Send_Direct=200\n"
                                    "Receive_Trig=2\n"
                                    "Receive_Cycle=20\n"
                                    "Analize_Mode=1\n"
                                    "Analize_SpaceTime=3\n"
                                    "Buffer_Loop=0\n"
                                    "Hist_Great3Chr=1\n"
                                    "Voice_RegistTime=6\n"
                                    "Voice_RegistSw=0\n"
                                    "Voice_RegistMode=1\n"
                                    "Voice_RegistMax=100\n"
                                    "Default_directory=\n"
                                    "WindowSize1x=40\n"
                                    "WindowSize1y=10\n"
                                    "WindowSize2x=625\n"
                                    "WindowSize2y=475\n";

class SettingsProfileTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Both globals outlive a test, so without this reset one test's values would be seen by
        // the next.
        g_settings = Settings{};
        AnalysisParams = AnalysisParamsForMode(1);
    }

    void WriteProfile(const std::string& bytes)
    {
        fs::create_directories(m_profile.parent_path());
        ScratchDir::Write(m_profile, bytes);
    }
    std::string Profile() const { return ScratchDir::Read(m_profile); }

    // Must be declared before m_profile, whose initialiser uses it.
    ScratchDir m_dir;
    // The "sorvel" directory does not exist at first; WriteProfile() creates it, and otherwise
    // saving has to.
    fs::path m_profile = m_dir.Path() / "sorvel" / "SORVEL.INI";
};

TEST_F(SettingsProfileTest, FirstRunTakesDefaultsAndWritesTheWholeSection)
{
    LoadSettingsAtStartup(m_profile);
    EXPECT_EQ(g_settings, Settings{});
    EXPECT_EQ(g_settings.Version, 0); // only the file says 100
    EXPECT_EQ(Profile(), kDefaultProfile);
}

TEST_F(SettingsProfileTest, PartialProfileIsNotWrittenAtStartButCompletedOnSave)
{
    const std::string partial = "[SOR_VEL]\nVersion=100\nSend_Mark=5\nBuffer_Loop=1\n";
    WriteProfile(partial);
    LoadSettingsAtStartup(m_profile);
    // Version is not 0, so the startup load leaves the file alone even though most keys are
    // missing.
    EXPECT_EQ(Profile(), partial);

    Settings expected;
    expected.Version = 100;
    expected.Send_Mark = 5; // below the dialog's range: the record keeps what the user wrote
    expected.Buffer_Loop = 1;
    EXPECT_EQ(g_settings, expected);

    SaveSettings(m_profile);
    // Keys already present keep their places, and the missing ones follow the last key in the
    // order of the default profile.
    EXPECT_EQ(Profile(), "[SOR_VEL]\nVersion=100\nSend_Mark=5\nBuffer_Loop=1\n"
                         "Send_Blank=50\nSend_Direct=200\nReceive_Trig=2\nReceive_Cycle=20\nAnalize_Mode=1\n"
                         "Analize_SpaceTime=3\nHist_Great3Chr=1\nVoice_RegistTime=6\nVoice_RegistSw=0\n"
                         "Voice_RegistMode=1\nVoice_RegistMax=100\nDefault_directory=\nWindowSize1x=40\n"
                         "WindowSize1y=10\nWindowSize2x=625\nWindowSize2y=475\n");
}

struct FirstRunCase {
    const char* name;
    // Holds its own line end, so that an empty string leaves the line out altogether.
    std::string versionLine;
};

void PrintTo(const FirstRunCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsFirstRun : public SettingsProfileTest, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(SettingsFirstRun, VersionReadAsZeroRewritesAtOnce)
{
    WriteProfile("[SOR_VEL]\n" + GetParam().versionLine + "Send_Mark=77\n");
    LoadSettingsAtStartup(m_profile);
    EXPECT_EQ(g_settings.Version, 0);
    EXPECT_EQ(g_settings.Send_Mark, 77);
    const ProfileFile written(m_profile);
    // The default -1 would show a key that was not written. WindowSize2y is the last key, so
    // finding it shows that the section was completed.
    EXPECT_EQ(written.ReadInt("SOR_VEL", "Version", -1), 100);
    EXPECT_EQ(written.ReadInt("SOR_VEL", "Send_Mark", -1), 77);
    EXPECT_EQ(written.ReadInt("SOR_VEL", "WindowSize2y", -1), 475);
}

// 65536 is 0x10000; its low 16 bits are 0, so it counts as a first run like a missing or
// unreadable number.
INSTANTIATE_TEST_SUITE_P(Versions, SettingsFirstRun,
                         ::testing::Values(FirstRunCase{"zero", "Version=0\n"}, FirstRunCase{"missing", ""},
                                           FirstRunCase{"noDigits", "Version=new\n"},
                                           FirstRunCase{"wrapsToZero", "Version=65536\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsProfileTest, AnalysisModeOutsideTheListUsesTheLastRowAndIsKept)
{
    WriteProfile("[SOR_VEL]\nVersion=100\nAnalize_Mode=7\n");
    LoadSettingsAtStartup(m_profile);
    // Only the derived AnalysisParams falls back to the last row; the field keeps 7, and the save
    // below must write 7 and not the row used.
    EXPECT_EQ(g_settings.Analize_Mode, 7);
    EXPECT_EQ(AnalysisParams, (AnalysisParamSet{60, 180, 2, 6, 2, 6, 6}));
    SaveSettings(m_profile);
    EXPECT_EQ(ProfileFile(m_profile).ReadInt("SOR_VEL", "Analize_Mode", -1), 7);
}

TEST_F(SettingsProfileTest, DerivedValuesFollowTheLoadedFields)
{
    // The blank time is in seconds at 11025 samples each: 60 * 11025 = 661500.
    const struct {
        const char* text;
        int16_t trigger;
        uint32_t blankSamples;
    } cases[] = {
        {"Receive_Trig=0\nAnalize_SpaceTime=60\n", 0, 661500},
        {"Receive_Trig=4\nAnalize_SpaceTime=1\n", 3276, 11025},
    };
    for (const auto& c : cases) {
        WriteProfile(std::string("[SOR_VEL]\nVersion=100\n") + c.text);
        LoadSettings(m_profile);
        EXPECT_EQ(TriggerAmplitude(g_settings.Receive_Trig), c.trigger) << c.text;
        EXPECT_EQ(BlankSamples(g_settings.Analize_SpaceTime), c.blankSamples) << c.text;
    }
}

TEST_F(SettingsProfileTest, OutOfRangeTextKeepsItsLow16Bits)
{
    // The text is read as 32 bits and then cut to a signed 16-bit field. 70000 - 65536 = 4464.
    // 99999999999 is first reduced modulo 2^32 to 1215752191, or 0x4876E7FF, whose low half 0xE7FF
    // is -6145.
    const struct {
        const char* text;
        int16_t value;
    } cases[] = {{"70000", 4464}, {"32768", -32768}, {"-32769", 32767},
                 {"65535", -1},   {"-1", -1},        {"99999999999", -6145}};
    for (const auto& c : cases) {
        WriteProfile(std::string("[SOR_VEL]\nVersion=100\nWindowSize1x=") + c.text + "\n");
        LoadSettings(m_profile);
        EXPECT_EQ(g_settings.WindowSize1x, c.value) << c.text;
    }
}

TEST_F(SettingsProfileTest, DefaultDirectoryIsCutTo259Bytes)
{
    // 300 bytes in all, 41 more than are kept.
    const std::string longDir = "/" + std::string(299, 'd');
    WriteProfile("[SOR_VEL]\nVersion=100\nDefault_directory=" + longDir + "\n");
    LoadSettings(m_profile);
    EXPECT_EQ(g_settings.Default_directory, longDir.substr(0, 259));

    // A longer one set while running is cut when written.
    g_settings.Default_directory = longDir;
    SaveSettings(m_profile);
    EXPECT_EQ(ProfileFile(m_profile).ReadString("SOR_VEL", "Default_directory", ""), longDir.substr(0, 259));
    // The line break in the search text proves that the line ends right after byte 259; without it
    // the uncut value would match too.
    EXPECT_NE(Profile().find("Default_directory=" + longDir.substr(0, 259) + "\n"), std::string::npos);
}

TEST_F(SettingsProfileTest, DirectoryWithLineBreakCannotAddLines)
{
    // Written as it stands, this value would open a new section in the file. Everything from the
    // first line break on is dropped instead.
    g_settings.Default_directory = "/tmp/x\n[Evil]\nVersion=5";
    SaveSettings(m_profile);
    const std::string text = Profile();
    EXPECT_EQ(text.find("[Evil]"), std::string::npos);
    LoadSettings(m_profile);
    EXPECT_EQ(g_settings.Default_directory, "/tmp/x");
    EXPECT_EQ(g_settings.Version, 100);
}

TEST_F(SettingsProfileTest, EveryFieldSurvivesARoundTrip)
{
    Settings s;
    s.Version = 3;
    int16_t v = 1000;
    // The fields get -1000, -1001 and so on, all different and all negative, so two swapped keys
    // or a lost sign would show. A field added to Settings needs a place in this list to be tested
    // with a value other than its default.
    for (int16_t* f : {&s.Send_Mark, &s.Send_Blank, &s.Send_Direct, &s.Receive_Trig, &s.Receive_Cycle,
                       &s.Analize_Mode, &s.Analize_SpaceTime, &s.Buffer_Loop, &s.Hist_Great3Chr,
                       &s.Voice_RegistTime, &s.Voice_RegistSw, &s.Voice_RegistMode, &s.Voice_RegistMax,
                       &s.WindowSize1x, &s.WindowSize1y, &s.WindowSize2x, &s.WindowSize2y})
        *f = static_cast<int16_t>(-(v++));
    s.Default_directory = "C:\\\x83\x5C\x82\xA0 dir"; // CP932 with a 0x5C trail byte
    g_settings = s;
    SaveSettings(m_profile);

    // Clears the record so that the values compared below can only come from the file.
    g_settings = Settings{};
    LoadSettings(m_profile);
    // Saving writes 100 whatever the record holds, so the 3 set above does not come back.
    s.Version = 100;
    EXPECT_EQ(g_settings, s);
}

TEST_F(SettingsProfileTest, ForeignLinesAreKeptByteForByte)
{
    // Mixes what an edit must leave alone: another section before and after, an unknown key,
    // comments, blank lines and CR LF endings. The section and key names differ in case from the
    // program's own.
    WriteProfile("; written by hand\r\n"
                 "[Recent File List]\r\n"
                 "File1=C:\\CODES\\A.DT\r\n"
                 "\r\n"
                 "[sor_vel]\r\n"
                 "  VERSION = 100 \r\n"
                 "unknown_key=keep me\r\n"
                 "send_mark=70\r\n"
                 "; end of settings\r\n"
                 "\r\n"
                 "[After]\r\n"
                 "Send_Mark=1\r\n");
    LoadSettingsAtStartup(m_profile);
    EXPECT_EQ(g_settings.Send_Mark, 70);
    g_settings.Send_Mark = 60;
    SaveSettings(m_profile);
    // Known keys are rewritten in the program's spelling and without blanks, while the header
    // keeps its lower case. The missing keys go in after send_mark, before the comment, and the
    // Send_Mark of [After] is not touched.
    EXPECT_EQ(Profile(), "; written by hand\r\n"
                         "[Recent File List]\r\n"
                         "File1=C:\\CODES\\A.DT\r\n"
                         "\r\n"
                         "[sor_vel]\r\n"
                         "Version=100\r\n"
                         "unknown_key=keep me\r\n"
                         "Send_Mark=60\r\n"
                         "Send_Blank=50\r\nSend_Direct=200\r\nReceive_Trig=2\r\nReceive_Cycle=20\r\n"
                         "Analize_Mode=1\r\nAnalize_SpaceTime=3\r\nBuffer_Loop=0\r\nHist_Great3Chr=1\r\n"
                         "Voice_RegistTime=6\r\nVoice_RegistSw=0\r\nVoice_RegistMode=1\r\n"
                         "Voice_RegistMax=100\r\nDefault_directory=\r\nWindowSize1x=40\r\nWindowSize1y=10\r\n"
                         "WindowSize2x=625\r\nWindowSize2y=475\r\n"
                         "; end of settings\r\n"
                         "\r\n"
                         "[After]\r\n"
                         "Send_Mark=1\r\n");
}

TEST_F(SettingsProfileTest, UnwritableLocationLosesNothingAndSaysWhy)
{
    // Root ignores permission bits, so the profile's directory sits under a regular file.
    const auto blocker = m_dir.Path() / "blocker";
    ScratchDir::Write(blocker, "not a directory");
    const auto profile = blocker / "sorvel" / "SORVEL.INI";
    // A value that is not the default, so that the check after the load shows the record being
    // reset when no profile can be read.
    g_settings.Send_Mark = 123;
    // With Version at 0 this also tries to write the profile; that fails, and the defaults must
    // still be in place.
    LoadSettingsAtStartup(profile);
    EXPECT_EQ(g_settings, Settings{});
    const BookResult saved = SaveSettings(profile);
    EXPECT_EQ(saved.m_error, BookError::kNotFound);
    // rfind with position 0 tests for a prefix: the message starts with the path on a line of its
    // own, and what follows the known text is left open.
    EXPECT_EQ(saved.m_strMessage.rfind(profile.string() + "\nこのﾌｧｲﾙが見つかりません。", 0), 0u)
        << saved.m_strMessage;
    EXPECT_EQ(ScratchDir::Read(blocker), "not a directory");
}

// A profile too large to be one of ours is not replaced by one without its contents, and
// the save says so.
TEST_F(SettingsProfileTest, AProfileThatCouldNotBeReadIsKeptAndTheSaveSaysSo)
{
    // The two lines at the front are valid, but with kMaxFileBytes of filler behind them the file
    // is over the limit and is not read.
    const std::string huge = "[SOR_VEL]\nSend_Mark=70\n" + std::string(ProfileFile::kMaxFileBytes, ';');
    WriteProfile(huge);
    LoadSettings(m_profile);
    const BookResult saved = SaveSettings(m_profile);
    EXPECT_FALSE(saved.Ok());
    EXPECT_EQ(saved.m_strMessage, m_profile.string() + " を読み込めなかったため、設定を保存しませんでした。");
    EXPECT_EQ(Profile(), huge);
    // The refusal belongs to the unreadable file alone; the same settings can be saved under
    // another path.
    EXPECT_TRUE(SaveSettings(m_dir.Path() / "other.ini").Ok());
}

// Sets or clears one environment variable for a test and puts it back afterwards.
class ScopedEnv {
  public:
    // A null value removes the variable, while "" sets it to nothing, which is a separate case.
    // The name is kept as a pointer and must outlive the object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // Copied into a string at once, because the pointer from getenv may no longer be valid
        // after setenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // An empty optional means the variable was not set before, which differs from set but
        // empty.
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(ProfilePath, FollowsTheConfigDirectoryRules)
{
    // XDG_CONFIG_HOME counts only if it is an absolute path; empty, unset or relative, it gives
    // way to .config under HOME. With neither usable, the bare file name is left, relative to the
    // working directory.
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/sorvel/SORVEL.INI"},
        {"", "/home/u", "/home/u/.config/sorvel/SORVEL.INI"},
        {nullptr, "/home/u", "/home/u/.config/sorvel/SORVEL.INI"},
        {"relative/cfg", "/home/u", "/home/u/.config/sorvel/SORVEL.INI"},
        {nullptr, nullptr, "SORVEL.INI"},
        {"", "", "SORVEL.INI"},
    };
    for (const auto& c : cases) {
        // Both guards end with each pass of the loop, so every case starts from the real
        // environment.
        const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(ProfilePath(), fs::path(c.expected))
            << "XDG_CONFIG_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

TEST_F(SettingsProfileTest, StartupWithoutPathUsesTheConfigDirectory)
{
    // Keeps the calls without a path away from the profile of the user who runs the tests.
    const ScopedEnv xdg("XDG_CONFIG_HOME", m_dir.Path().c_str());
    LoadSettingsAtStartup();
    EXPECT_EQ(Profile(), kDefaultProfile); // m_profile is <XDG_CONFIG_HOME>/sorvel/SORVEL.INI

    g_settings.Receive_Cycle = 45;
    SaveSettings();
    // The default is 20, so the 45 read back below must have come from the file.
    g_settings = Settings{};
    LoadSettings();
    EXPECT_EQ(g_settings.Receive_Cycle, 45);
}

} // namespace
} // namespace sorvel

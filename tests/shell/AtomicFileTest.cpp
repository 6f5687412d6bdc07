// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

#include "shell/AtomicFile.h"
#include "shell/ScratchDir.h"

namespace sorvel {
namespace {

namespace fs = std::filesystem;

// Exercises the replacement of a file as a whole: after a success the new bytes are there, after a
// failure the old ones are, and in both cases no temporary stays in the directory. Some tests use
// the one-call WriteFileAtomically, others take AtomicFile through Open, Write and Commit to see
// which step fails and with what errno. Failures come from the file system itself, from a
// process-wide size limit or from an injected errno, and the last two have to be undone before the
// test ends.
class AtomicFileTest : public ::testing::Test {
  protected:
    // Only the one file the test expects: no temporary left behind.
    void ExpectOnlyEntry(const fs::path& dir, const std::string& name)
    {
        int entries = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            ++entries;
            EXPECT_EQ(entry.path().filename(), name);
        }
        EXPECT_EQ(entries, 1);
    }

    ScratchDir m_dir;
};

TEST_F(AtomicFileTest, ReplacesAndCreatesMissingDirectories)
{
    const auto path = m_dir.Path() / "a" / "b" / "f.ini";
    ASSERT_TRUE(WriteFileAtomically(path, "one"));
    ASSERT_TRUE(WriteFileAtomically(path, "second"));
    EXPECT_EQ(ScratchDir::Read(path), "second");
    ExpectOnlyEntry(path.parent_path(), "f.ini");
}

TEST_F(AtomicFileTest, ParentThatIsAFileFailsQuietly)
{
    // Root ignores permission bits, so a regular file stands in for an unwritable directory.
    const auto blocker = m_dir.Path() / "blocker";
    ScratchDir::Write(blocker, "keep");
    EXPECT_FALSE(WriteFileAtomically(blocker / "sorvel" / "f.ini", "x"));
    EXPECT_EQ(ScratchDir::Read(blocker), "keep");
}

TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFile)
{
    const auto path = m_dir.Path() / "f.ini";
    const std::string old(200, 'o');
    ScratchDir::Write(path, old);

    // A file size limit makes write() fail part-way, as a full disk would.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, because an unprivileged process can raise it again up to the
    // hard limit.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and checked only after the limit is lifted, so that a failed check
    // cannot leave later tests with a 100-byte limit.
    const bool written = WriteFileAtomically(path, std::string(400, 'n'));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(ScratchDir::Read(path), old);
    ExpectOnlyEntry(m_dir.Path(), "f.ini");
}

TEST_F(AtomicFileTest, FollowsASymbolicLinkAndKeepsTheMode)
{
    const auto target = m_dir.Path() / "real.ini";
    const auto link = m_dir.Path() / "link.ini";
    ScratchDir::Write(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // The link's target is relative, so it must be resolved from the link's directory and not from
    // the working directory.
    fs::create_symlink("real.ini", link);

    ASSERT_TRUE(WriteFileAtomically(link, "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(ScratchDir::Read(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(AtomicFileTest, RefusesToReplaceADirectory)
{
    const auto path = m_dir.Path() / "d";
    fs::create_directory(path);
    EXPECT_FALSE(WriteFileAtomically(path, "x"));
    EXPECT_TRUE(fs::is_directory(path));
    ExpectOnlyEntry(m_dir.Path(), "d");
}

// A name that must not be taken from anybody: the file there stays, the new one goes.
TEST_F(AtomicFileTest, KeepingCommitNeverReplacesAFileThatIsThere)
{
    const auto path = m_dir.Path() / "f.wav";
    AtomicFile fresh;
    ASSERT_EQ(fresh.Open(path.string(), AtomicFile::Directories::kMustExist), AtomicFile::Step::kNone);
    ASSERT_TRUE(fresh.Write("new", 3));
    ASSERT_EQ(fresh.Commit(AtomicFile::Existing::kKeep), AtomicFile::Step::kNone);
    EXPECT_EQ(ScratchDir::Read(path), "new");

    AtomicFile second;
    ASSERT_EQ(second.Open(path.string(), AtomicFile::Directories::kMustExist), AtomicFile::Step::kNone);
    ASSERT_TRUE(second.Write("other", 5));
    EXPECT_EQ(second.Commit(AtomicFile::Existing::kKeep), AtomicFile::Step::kWrite);
    EXPECT_EQ(second.Error(), EEXIST);
    EXPECT_EQ(ScratchDir::Read(path), "new");
    // The second AtomicFile is still alive here, so its temporary must already be gone when
    // Commit() returns, not only after destruction.
    ExpectOnlyEntry(m_dir.Path(), "f.wav");
}

TEST_F(AtomicFileTest, AnInjectedWriteFailureActsLikeAFullDisk)
{
    const auto path = m_dir.Path() / "f.ini";
    ScratchDir::Write(path, "old");
    // The setting is static and applies to every AtomicFile until it is reset to 0.
    AtomicFile::SetWriteFailure(ENOSPC);
    AtomicFile file;
    ASSERT_EQ(file.Open(path.string(), AtomicFile::Directories::kMustExist), AtomicFile::Step::kNone);
    // The result is ignored on purpose: a caller that does not check Write() must still learn of
    // the failure from Commit().
    file.Write("x", 1);
    EXPECT_EQ(file.Commit(), AtomicFile::Step::kWrite);
    EXPECT_EQ(file.Error(), ENOSPC);
    AtomicFile::SetWriteFailure(0);
    EXPECT_EQ(ScratchDir::Read(path), "old");
    ExpectOnlyEntry(m_dir.Path(), "f.ini");
    EXPECT_TRUE(WriteFileAtomically(path, "new"));
}

} // namespace
} // namespace sorvel

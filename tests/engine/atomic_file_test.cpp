/*
 * Checks that a file is replaced whole or not at all, and that no temporary file stays behind. One
 * test lets several processes write the same path while the parent reads it, another makes writes
 * fail, and the last pins down which names count as temporaries. The folder listing at the end of
 * the first two shows any leftovers.
 */
#include "engine/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include "../platform/temp_dir.hpp"
#include "engine/text_file.hpp"

namespace fs = std::filesystem;

namespace {

class AtomicFile : public ::testing::Test {
 protected:
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }
  platform::testing::TempDir temp;
  // Must stay below temp: members are initialised in the order they are declared, and this one
  // reads the path from it.
  const fs::path dir = temp.path();
};

// Six games sharing one configuration folder each write the same file over and over while it
// is read: every write lands, every read finds one whole file, and no temporary file is left.
TEST_F(AtomicFile, GamesWritingOneFileAtOnceEachReplaceItWhole) {
  const fs::path file = dir / "options.json";
  // Length and letter both tell the writer: writer 3 writes 20003 times 'd'. A cut or mixed file
  // matches none of them.
  const auto content = [](int writer) { return std::string(20000 + writer, 'a' + writer); };
  std::string error;
  // Written before the fork, so the first read already finds a file.
  ASSERT_TRUE(engine::writeFileAtomically(file, content(0), error)) << error;
  std::vector<pid_t> writers;
  for (int w = 0; w < 6; ++w) {
    // The child leaves through _exit, which skips destructors and the test framework's own exit
    // work, so it cannot clean up the folder the others still use.
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::string why;
      for (int i = 0; i < 100; ++i)
        if (!engine::writeFileAtomically(file, content(w), why)) ::_exit(1);
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  for (int i = 0; i < 300; ++i) {
    const engine::TextFile read = engine::readTextFile(file, 1 << 20);
    ASSERT_TRUE(read.ok()) << read.error;
    const int writer = static_cast<int>(read.text.size()) - 20000;
    ASSERT_TRUE(writer >= 0 && writer < 6 && read.text == content(writer)) << "a whole file";
  }
  for (pid_t pid : writers) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write landed";
  }
  // Listed only after every child has ended, when no temporary can still be in use.
  EXPECT_EQ(files(), std::set<std::string>{"options.json"});
}

// A file that cannot be written says so in one line naming it; the old file stays as it was.
TEST_F(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  fs::create_directories(dir);
  std::ofstream(dir / "blocker") << "a file where a folder should be";
  std::string error;
  EXPECT_FALSE(engine::writeFileAtomically(dir / "blocker" / "options.json", "{}", error));
  EXPECT_NE(error.find("blocker/options.json: "), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);

  fs::create_directories(dir / "taken");
  EXPECT_FALSE(engine::writeFileAtomically(dir / "taken", "{}", error)) << "a folder in its place";
  EXPECT_TRUE(fs::is_directory(dir / "taken"));
  EXPECT_EQ(files(), (std::set<std::string>{"blocker", "taken"}));
}

TEST(AtomicTemporary, OnlyItsOwnTemporaryNamesAreRecognised) {
  EXPECT_TRUE(engine::isAtomicTemporary("options.json.tmp-a1B2c3"));
  EXPECT_FALSE(engine::isAtomicTemporary("options.json.tmp"));
  EXPECT_FALSE(engine::isAtomicTemporary("options.json"));
  EXPECT_FALSE(engine::isAtomicTemporary(".tmp-a1B2c3"));
  // Seven characters after the dash, where the accepted name has six.
  EXPECT_FALSE(engine::isAtomicTemporary("notes.tmp-a1B2c3d"));
}

}  // namespace

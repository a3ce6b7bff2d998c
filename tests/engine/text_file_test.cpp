/*
 * Runs readTextFile over a table of paths, each made on disk just before its read, and checks the
 * problem, text and error that come back. Text and error exclude each other: a good read has an
 * empty error, a refused one has no text.
 */
#include "engine/text_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using engine::TextFile;

namespace {

struct Case {
  const char* what;
  std::function<void(const fs::path&)> make;
  TextFile::Problem problem;
  const char* errorHas;
};

void write(const fs::path& p, size_t bytes) {
  std::ofstream(p) << std::string(bytes, 'x');
}

TEST(TextFile, ReadsOnlyRegularFilesWithinTheLimit) {
  // The process id keeps test runs going on at once out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("gatecrash-text-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The limit is inclusive: 100 bytes are read whole, 101 are TooLarge.
  constexpr size_t kLimit = 100;
  const Case cases[] = {
      {"regular", [](const fs::path& p) { write(p, kLimit); }, TextFile::Problem::None, ""},
      {"directory", [](const fs::path& p) { fs::create_directory(p); },
       TextFile::Problem::NotRegular, "not a regular file"},
      // Opened without a writer, a blocking read would hang the game.
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       TextFile::Problem::NotRegular, "not a regular file"},
      {"too large", [](const fs::path& p) { write(p, kLimit + 1); }, TextFile::Problem::TooLarge,
       "too large"},
      {"missing", [](const fs::path&) {}, TextFile::Problem::Missing, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path p = dir / c.what;
    c.make(p);
    const TextFile f = engine::readTextFile(p, kLimit);
    EXPECT_EQ(f.problem, c.problem);
    if (c.problem == TextFile::Problem::None) {
      EXPECT_EQ(f.text, std::string(kLimit, 'x'));
      EXPECT_EQ(f.error, "");
      continue;
    }
    EXPECT_EQ(f.text, "");
    // rfind from position 0 can match at the start alone, so 0 means the error opens with the
    // path.
    EXPECT_EQ(f.error.rfind(p.string() + ": ", 0), 0u) << f.error;
    EXPECT_NE(f.error.find(c.errorHas), std::string::npos) << f.error;
  }
  fs::remove_all(dir);
}

}  // namespace

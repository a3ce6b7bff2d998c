/*
 * Drives the SQLite wrapper through real database files in a temporary directory, and through an
 * in-memory one for transactions. Statements report failure by returning false, while opening
 * returns a result whose db is null when it fails. Handles close at the end of a scope, so what a
 * later open sees has come from the file.
 */
#include "engine/store/database.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.hpp"

namespace engine {
namespace {

TEST(DatabaseTest, BoundValuesArriveVerbatimAndSurviveReopening) {
  platform::testing::TempDir dir;
  const auto file = dir.path() / "t.db";
  const std::string hostile = "x'); DROP TABLE t; --";
  {
    auto opened = Database::open(file);
    ASSERT_TRUE(opened.db) << opened.error;
    Database& db = *opened.db;
    ASSERT_TRUE(db.exec("CREATE TABLE t(a TEXT, b INTEGER, c REAL, d)"));
    auto insert = db.prepare("INSERT INTO t VALUES(?1, ?2, ?3, ?4)");
    ASSERT_TRUE(insert);
    // 1 << 40 is 1099511627776, too wide for 32 bits, so a truncated binding would show up on
    // reading. The null goes to d, the column with no declared type.
    EXPECT_TRUE(insert.run({hostile, int64_t{1} << 40, 0.5, nullptr}));
    EXPECT_TRUE(insert.run({std::string("second"), int64_t{-1}, 2.0, std::string("d")}));
    EXPECT_FALSE(db.run("INSERT INTO nowhere VALUES(1)"));
    EXPECT_NE(db.lastError().find("nowhere"), std::string::npos);
  }
  auto opened = Database::openReadOnly(file);
  ASSERT_TRUE(opened.db) << opened.error;
  std::vector<std::string> a;
  std::vector<int64_t> b;
  bool dNull = false;
  ASSERT_TRUE(opened.db->run("SELECT a, b, c, d FROM t ORDER BY rowid", {}, [&](const SqlRow& r) {
    a.push_back(r.text(0));
    b.push_back(r.integer(1));
    // The row's text is already pushed, so a size of 1 means the first row, the one that bound
    // null.
    if (a.size() == 1) dNull = r.isNull(3);
  }));
  EXPECT_EQ(a, (std::vector<std::string>{hostile, "second"}));
  EXPECT_EQ(b, (std::vector<int64_t>{int64_t{1} << 40, -1}));
  EXPECT_TRUE(dNull);
  EXPECT_FALSE(opened.db->run("INSERT INTO t VALUES('no', 0, 0, 0)")) << "read only";
}

TEST(DatabaseTest, TransactionCommitsOnlyWhenTheBodySucceeds) {
  auto opened = Database::open(":memory:");
  ASSERT_TRUE(opened.db);
  Database& db = *opened.db;
  ASSERT_TRUE(db.exec("CREATE TABLE t(v INTEGER)"));
  auto count = [&] {
    // Starting at -1 keeps a query that delivers no row apart from an empty table, which gives 0.
    int64_t n = -1;
    db.run("SELECT COUNT(*) FROM t", {}, [&](const SqlRow& r) { n = r.integer(0); });
    return n;
  };
  EXPECT_TRUE(db.transaction([&] { return db.run("INSERT INTO t VALUES(?1)", {int64_t{1}}); }));
  EXPECT_FALSE(db.transaction([&] {
    db.run("INSERT INTO t VALUES(?1)", {int64_t{2}});
    return db.run("INSERT INTO missing VALUES(3)");
  }));
  // The body has no return statement, so its bool result has to be spelled out. The exception must
  // reach the caller, and the insert of 4 must be undone.
  EXPECT_THROW(db.transaction([&]() -> bool {
    db.run("INSERT INTO t VALUES(?1)", {int64_t{4}});
    throw std::runtime_error("boom");
  }),
               std::runtime_error);
  EXPECT_EQ(count(), 1);
}

std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The check comes before anything is changed: the switch to write-ahead logging rewrites the
// header, so a damaged file checked after it would be moved aside altered.
TEST(DatabaseTest, ADamagedFileIsMovedAsideAsItWasFound) {
  platform::testing::TempDir dir;
  const auto file = dir.path() / "t.db";
  {
    auto opened = Database::open(file);
    ASSERT_TRUE(opened.db) << opened.error;
    ASSERT_TRUE(opened.db->exec("CREATE TABLE t(v BLOB)"));
    for (int i = 0; i < 40; ++i)
      ASSERT_TRUE(opened.db->run("INSERT INTO t VALUES(?1)", {SqlBlob{std::string(500, 'v')}}));
    // Back to a rollback journal, whose header the switch would change.
    ASSERT_TRUE(opened.db->exec("PRAGMA journal_mode=DELETE"));
  }
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // With 4096-byte pages this is byte 8292, 100 bytes into the third page; the 2000 bytes of
    // 0xff end at 10292, within the same page. The first page, with the file header, stays intact.
    f.seekp(2 * 4096 + 100);
    f << std::string(2000, '\xff');
  }
  const std::string damaged = bytesOf(file);
  auto opened = Database::open(file);
  ASSERT_TRUE(opened.db) << opened.error;
  ASSERT_FALSE(opened.movedAside.empty()) << "the damage was found";
  EXPECT_TRUE(bytesOf(opened.movedAside / "t.db") == damaged);
}

TEST(DatabaseTest, ReadOnlyOpenOfAMissingFileCreatesNothing) {
  platform::testing::TempDir dir;
  const auto file = dir.path() / "absent.db";
  EXPECT_FALSE(Database::openReadOnly(file).db);
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace engine

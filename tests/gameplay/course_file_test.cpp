/*
 * Checks that a level survives being written as JSON and read back, and that a bad one is reported
 * by entry and line. Courses go through writeLevel and then either parseLevel, which throws when a
 * course has problems, or checkLevel, which collects them in a list. The tests share everyKind, a
 * course that parses without error, and spoil copies of it to provoke particular problems.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/course_writer.hpp"
#include "content/json_reader.hpp"
#include "content/level_course.hpp"

namespace gameplaytest {
namespace {

using game::content::CourseProblem;
using game::content::LevelCourse;
using testing::ElementsAre;
using testing::HasSubstr;

const std::string kLevels = std::string(GATECRASH_TEST_CONTENT_DIR) + "/levels";

// Loaded on the first call and kept for the rest of the run, so the reference stays valid in later
// tests.
const game::content::Places& places() {
  static const auto all =
      game::content::loadPlaces(std::string(GATECRASH_TEST_CONTENT_DIR) + "/places.json");
  return all;
}

// Every kind of entry, with numbers that have no short decimal form.
LevelCourse everyKind() {
  LevelCourse c;
  c.file = "mine.json";
  c.name = "Quotes \" and \\ and é";
  c.timeLimit = 61.3f;
  c.medals = {20.1f, 30.0f, 40.7f};
  c.setting = {game::content::SettingKind::Volcano, 16777215};
  c.road.width = 13.5f;
  // Float equality takes -0 and 0 as the same, so a sign lost in reading can show only in the text
  // comparison.
  c.spawn = {{0.1f, 1.5f, -0.0f}, 359.99f};
  c.gates = {{{1.0f / 3.0f, 0.0f, 40.0f}, 12.25f, 9.0f}, {{-7.0f, 2.0f, 80.5f}, -45.0f, 14.0f}};
  c.endPoint = {3.0f, 0.0f, 1e5f};
  c.finish = {{0.0f, 2.5f, 110.0f}, {16.0f, 5.0f, 4.0f}, 7.0f};
  c.roads = {{{0.0f, 1.0f, 50.0f}, {11.0f, 1.0f, 34.0f}, -8.75f}};
  c.ramps = {{{6.43f, 0.0f, 83.63f}, {10.0f, 1.6f, 10.0f}, 4.4f}};
  c.failZones = {{{-2.4f, 0.25f, 249.6f}, {50.0f, 1.3f, 24.0f}, 1e-7f}};
  c.crashZones = {{{5.0f, 0.25f, 300.0f}, {20.0f, 1.0f, 20.0f}, 0.0f}};
  c.balls = {{0.29f, 0.0f, 37.64f}};
  c.coins = {{2.4f, 0.0f, 31.2f}, {5.4f, 0.0f, 70.2f}};
  c.breakBoxes = {{5.67f, 0.0f, 21.53f}};
  c.props = {{game::content::PropKind::Pipe, {-5.52f, 0.0f, 12.98f}},
             {game::content::PropKind::Vlc, {9.0f, 0.0f, 12.98f}}};
  c.balloonGates = {{"c2b2", {4.8f, 0.0f, 202.8f}, -8.75f, {4.8f, 7.5f, 202.8f}}};
  c.barrels = {{{{0.0f, 1.0f, 60.0f}, {6.0f, 2.0f, 2.0f}, 0.0f},
                {{-3.0f, 6.0f, 64.0f}, {3.0f, 6.0f, 64.0f}}}};
  c.nextTargets = {{10.2f, 0.0f, 132.6f}};
  c.freeModeBoxes = {{8.0f, 0.0f, 12.0f}};
  c.traffic = {{{{40.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 50.0f}, {60.0f, 0.0f, 50.0f}}, 2, 12.5f}};
  return c;
}

TEST(CourseFiles, ACourseWrittenAndReadAgainIsTheSameToTheByte) {
  std::vector<LevelCourse> courses = game::content::loadLevels(kLevels, 10, places());
  courses.push_back(everyKind());
  for (const LevelCourse& course : courses) {
    SCOPED_TRACE(course.file);
    const std::string text = game::content::writeLevel(course);
    const LevelCourse again = game::content::parseLevel(text, course.file, places());
    EXPECT_TRUE(again == course);
    // Writing the reread course again catches differences that == lets through.
    EXPECT_EQ(game::content::writeLevel(again), text);
  }
}

TEST(CourseFiles, EveryMalformedEntryIsNamedWithItsLine) {
  const std::string text = R"({
  "timeLimit": 60,
  "spawn": {"position": [0, 1, 0]},
  "gates": [
    {"position": [0, 0, 40]},
    {"position": [0, 0]},
    {"position": [0, 0, 90], "width": -1}
  ],
  "endPoint": [0, 0, 80],
  "colour": "red",
  "finish": {"position": [0, 2, 90], "size": [12, 4, 3]}
})";
  const auto check = game::content::checkLevel(text, "mine.json");
  EXPECT_FALSE(check.readable);
  std::vector<std::string> found;
  for (const CourseProblem& p : check.problems)
    found.push_back(std::to_string(p.line) + " " + p.entry);
  // Order matters to ElementsAre: the unknown key comes first although its line is the last of the
  // three. The first gate has no width and is not reported, so leaving it out is allowed.
  EXPECT_THAT(found, ElementsAre("10 colour", "6 gates[1].position", "7 gates[2].width"));
  EXPECT_THAT(check.problems[1].message,
              HasSubstr("mine.json: gates[1].position: expected an array of 3 numbers"));
}

TEST(CourseFiles, ValuesAreCheckedOnlyOnceEveryEntryReads) {
  LevelCourse c = everyKind();
  c.gates.clear();
  c.medals = {50.0f, 30.0f, 0.0f};
  // Lands at index 2, on the pipe's spot; the later prop is the one named, even though its kind
  // differs.
  c.props.push_back({game::content::PropKind::Bottle, c.props[0].position});
  c.balloonGates.push_back(c.balloonGates[0]);
  // Moved 40 along z so that the copy shares only its name with the first.
  c.balloonGates.back().position.z += 40.0f;
  c.traffic[0].route.pop_back();
  // The route drops from three points to two, which would leave the old start of 2 past its end; 0
  // keeps the route as the only traffic problem.
  c.traffic[0].start = 0;
  const std::string text = game::content::writeLevel(c);
  const auto check = game::content::checkLevel(text, "mine.json");
  EXPECT_TRUE(check.readable);
  EXPECT_TRUE(check.course == c);
  std::vector<std::string> entries;
  for (const CourseProblem& p : check.problems) entries.push_back(p.entry);
  EXPECT_THAT(entries, ElementsAre("traffic[0].route", "gates", "medals.bronze",
                                   "balloonGates[1].name", "props[2].position"));
  for (const CourseProblem& p : check.problems) {
    EXPECT_THAT(p.message, HasSubstr("mine.json: " + p.entry + ": expected ")) << p.entry;
    EXPECT_GT(p.line, 1) << p.entry;
  }
  EXPECT_THROW(game::content::parseLevel(text, "mine.json", places()), game::content::ContentError);
}

TEST(CourseFiles, AnEntryIsFoundOnItsLineOrTheLineOfWhatHoldsIt) {
  const std::string text = "{\n \"a\": [\n  [1, 2],\n  {\"b\": {\"c\": 3}}\n ],\n \"d\": \"x\"\n}\n";
  const std::pair<const char*, int> cases[] = {
      {"", 1},      {"a", 2},        {"a[0]", 3}, {"a[0][1]", 3},
      {"a[1].b", 4}, {"a[1].b.c", 4}, {"d", 6},    {"missing", 1},
      {"a[7]", 2},  {"a[1].b.zz", 4},
  };
  for (const auto& [entry, line] : cases) EXPECT_EQ(game::content::entryLine(text, entry), line)
      << entry;
  EXPECT_EQ(game::content::byteLine(text, 1), 1);
  // Byte positions count from 1 while find counts from 0, hence the added 1.
  EXPECT_EQ(game::content::byteLine(text, text.find("\"d\"") + 1), 6);
}

}  // namespace
}  // namespace gameplaytest

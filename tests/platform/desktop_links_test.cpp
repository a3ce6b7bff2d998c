/*
 * Drives the desktop link service through a platform built on a temporary save directory, and
 * judges it by what open returns and by the events left in the runtime's trace. Each test calls
 * start once, which builds the platform into the fixture's runtime and hands back its link
 * service. Headless mode separates the tests that record a link from those that may launch an
 * opener. One test runs a shell script as the opener, so it needs /bin/sh and has to wait for the
 * file the script writes.
 */
#include "platform/desktop_links.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "temp_dir.hpp"

namespace platform {
namespace {

class DesktopLinksTest : public ::testing::Test {
 protected:
  Links& start(bool headless, DesktopSettings settings = {}) {
    DesktopOptions options;
    options.saveDir = dir.path();
    options.headless = headless;
    options.settings = std::move(settings);
    // The runtime takes over the platform; p and the returned reference only borrow from it and
    // end with rt.
    p = &rt.addSystem(engine::SystemSlot::Platform, makeDesktopPlatform(rt, options));
    return *p->links;
  }

  // Declared before rt, so it is destroyed after it: the runtime and its platform are gone before
  // their directory is removed.
  testing::TempDir dir;
  engine::Runtime rt;
  Platform* p = nullptr;
};

TEST_F(DesktopLinksTest, RefusesEverythingButWebAndStoreAddresses) {
  Links& links = start(false);
  const char* refused[] = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "-h",
      "--help",
      "http://",
      "https:///path",
      "https://example.com/a b",
      "https://example.com/\n",
      "ftp://example.com",
      "market://",
      "xdg-open https://example.com",
  };
  for (const char* address : refused) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(links.open(address));
    EXPECT_TRUE(rt.trace().find("platform.link.refused", {{"address", address}}));
  }
  // Twelve addresses, twelve warnings: one refusal warns once, and nothing else in the run may
  // warn.
  EXPECT_EQ(rt.trace().count("warning"), std::size(refused));
  EXPECT_EQ(rt.trace().count("platform.link.opened"), 0u);
}

TEST_F(DesktopLinksTest, HeadlessRecordsTheLinkWithoutOpeningIt) {
  DesktopSettings s;
  // A launch of this path would fail, so two recorded links and no failed one show that headless
  // mode never tries it.
  s.opener = "/nonexistent/opener";
  Links& links = start(true, s);
  EXPECT_TRUE(links.open("https://example.com/game"));
  EXPECT_TRUE(links.open("market://details?id=com.example.gatecrash"));
  EXPECT_EQ(rt.trace().count("platform.link.recorded"), 2u);
  EXPECT_EQ(rt.trace().count("platform.link.failed"), 0u);
}

TEST_F(DesktopLinksTest, OnlyConfiguredLinksWhenAListIsGiven) {
  DesktopSettings s;
  s.allowedLinks = {"https://example.com/game"};
  Links& links = start(true, s);
  EXPECT_TRUE(links.open("https://example.com/game"));
  EXPECT_FALSE(links.open("https://example.com/other"));
}

TEST_F(DesktopLinksTest, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  const auto script = dir.path() / "opener.sh";
  const auto out = dir.path() / "opened.txt";
  const auto marker = dir.path() / "injected";
  {
    std::ofstream f(script);
    // Writes the argument count, a bar and the first argument under a temporary name, then renames
    // it, so the wait below never finds a half-written file.
    f << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << out.string() << ".tmp\" && mv \""
      << out.string() << ".tmp\" \"" << out.string() << "\"\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  DesktopSettings s;
  s.opener = script.string();
  Links& links = start(false, s);
  // A shell would run the parts in $( ) and in backquotes. ${IFS} takes the place of a space,
  // because an address with a space in it is refused before any opener starts.
  const std::string address =
      "https://example.com/?q=$(touch${IFS}" + marker.string() + ")&x=`id`;|";
  ASSERT_TRUE(links.open(address));
  // The script runs in its own time after open returns, so this waits up to 500 times 10 ms, about
  // five seconds.
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::stringstream got;
  got << std::ifstream(out).rdbuf();
  EXPECT_EQ(got.str(), "1|" + address);
  EXPECT_FALSE(std::filesystem::exists(marker));

  DesktopSettings missing;
  missing.opener = (dir.path() / "no-such-opener").string();
  engine::Runtime other;
  // A second runtime keeps this failure in a trace of its own, apart from the successful open
  // above.
  DesktopOptions options{dir.path() / "other", false, missing, {}};
  auto platform = makeDesktopPlatform(other, options);
  EXPECT_FALSE(platform->links->open("https://example.com"));
  EXPECT_TRUE(other.trace().find("platform.link.failed"));
}

}  // namespace
}  // namespace platform

/*
 * Builds the desktop Platform: one shared DesktopContext holding the services database, and the
 * five services that use it. The context gets its database before the first service is made,
 * because service constructors create their tables through it. The launch is counted here, once
 * per Platform made.
 */
#include "platform/desktop_platform.hpp"

#include "platform/desktop_ads.hpp"
#include "platform/desktop_game_services.hpp"
#include "platform/desktop_links.hpp"
#include "platform/desktop_notifications.hpp"
#include "platform/desktop_rating.hpp"

namespace platform {

namespace {

// services.db in the save directory; an unreadable one is moved aside, and when none can be
// opened the services keep their records in memory for this run.
std::unique_ptr<engine::Database> openServicesDb(engine::Runtime& runtime,
                                                 const std::filesystem::path& saveDir) {
  // The error code is not looked at: if the directory cannot be made, opening the database is what
  // decides whether the in-memory fallback is used.
  std::error_code ec;
  std::filesystem::create_directories(saveDir, ec);
  const auto file = saveDir / "services.db";
  auto opened = engine::Database::open(file);
  if (!opened.movedAside.empty()) {
    runtime.log().warn(file.string() + " could not be read; it was moved to " +
                       opened.movedAside.string() + " and a fresh one was started");
  }
  if (opened.db) return std::move(opened.db);
  runtime.log().warn(opened.error +
                     "; achievements, scores, the rating prompt and notifications are kept " +
                     "in memory for this run only");
  return std::move(engine::Database::open(":memory:").db);
}

}  // namespace

std::unique_ptr<Platform> makeDesktopPlatform(engine::Runtime& runtime,
                                              const DesktopOptions& options) {
  auto context = std::make_shared<DesktopContext>(runtime, options);
  context->db = openServicesDb(runtime, options.saveDir);
  auto p = std::make_unique<Platform>();
  p->ads = std::make_unique<DesktopAdService>(context);
  p->games = std::make_unique<DesktopGameServices>(context);
  p->notifications = std::make_unique<DesktopNotifications>(context);
  auto links = std::make_unique<DesktopLinks>(context);
  // The prompt keeps a plain reference to the links object. Moving the unique_ptr into the
  // Platform below changes its owner but not the object's address, so the reference stays valid.
  auto rating = std::make_unique<DesktopRatingPrompt>(context, *links);
  rating->countLaunch();
  p->links = std::move(links);
  p->rating = std::move(rating);
  return p;
}

}  // namespace platform

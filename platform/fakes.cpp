/*
 * Builds a Platform from scripted fakes and hands the test raw pointers to them. The Platform owns
 * the fakes, so those pointers are valid only while it lives.
 */
#include "platform/fakes.hpp"

namespace platform {

FakeAdService::FakeAdService() {
  // The index into lists is the AdList value: 0 interstitial, 1 banner, 2 rewarded. network()
  // relies on that when it casts the enum.
  for (const char* n : {"AdMob", "Vexa", "IronSource", "Facebook", "AppLovin"}) {
    lists[0].push_back(std::make_unique<FakeAdNetwork>(n));
  }
  for (const char* n : {"AdMob", "AppLovin", "IronSource"}) lists[1].push_back(std::make_unique<FakeAdNetwork>(n));
  for (const char* n : {"AdMob", "Vexa", "IronSource", "Facebook", "AppLovin"}) {
    lists[2].push_back(std::make_unique<FakeAdNetwork>(n));
  }
}

AdNetwork* FakeAdService::network(AdList list, int position) {
  auto& l = lists[static_cast<int>(list)];
  if (position < 0 || position >= static_cast<int>(l.size())) return nullptr;
  return l[position].get();
}

std::unique_ptr<Platform> makeFakePlatform(FakePlatform* fakes) {
  auto p = std::make_unique<Platform>();
  FakePlatform out{};
  auto ads = std::make_unique<FakeAdService>();
  // The pointer is taken before the move empties `ads`; moving a unique_ptr leaves the object at
  // its address. The other four fakes follow the same order.
  out.ads = ads.get();
  p->ads = std::move(ads);
  auto games = std::make_unique<FakeGameServices>();
  out.games = games.get();
  p->games = std::move(games);
  auto rating = std::make_unique<FakeRatingPrompt>();
  out.rating = rating.get();
  p->rating = std::move(rating);
  auto notes = std::make_unique<FakeNotifications>();
  out.notifications = notes.get();
  p->notifications = std::move(notes);
  auto links = std::make_unique<FakeLinks>();
  out.links = links.get();
  p->links = std::move(links);
  if (fakes) *fakes = out;
  return p;
}

FakePlatform installFakePlatform(engine::Runtime& runtime) {
  FakePlatform fakes{};
  runtime.addSystem(engine::SystemSlot::Platform, makeFakePlatform(&fakes));
  return fakes;
}

}  // namespace platform

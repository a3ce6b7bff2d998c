/*
 * Reads the garage prices and the arena time limit from JSON into a Tuning. loadTuning fetches the
 * file's text and hands it to parseTuning, which takes the two sections in turn. The vehicle
 * profiles must be loaded first, because prices are matched to them by name and stored in their
 * order.
 */
#include "content/tuning.hpp"

#include "content/json_reader.hpp"
#include "engine/text_file.hpp"

namespace game::content {

namespace {

// Coins are counted in 32 bits; a price beyond this could never be saved up.
constexpr float kMostCoins = 1.0e9f;
constexpr float kLongestArena = 3600.0f;

// Both directions are checked: each key must name a vehicle, and each vehicle is looked up by
// name. The order of the keys therefore doesn't matter, and prices[i] belongs to vehicles[i].
std::vector<int32_t> readPrices(const JsonReader& r,
                                const std::vector<engine::VehicleProfile>& vehicles) {
  for (const std::string& name : r.keys()) {
    bool known = false;
    for (const auto& v : vehicles) known = known || v.name == name;
    if (!known) r.at(name.c_str()).fail("the name of a vehicle of vehicles.json");
  }
  std::vector<int32_t> prices;
  for (size_t i = 0; i < vehicles.size(); ++i) {
    const JsonReader price = r.at(vehicles[i].name.c_str());
    const float coins = price.number(0.0f, kMostCoins);
    // The cast drops any fraction, so 12.5 becomes 12 and no longer matches.
    if (coins != static_cast<float>(static_cast<int64_t>(coins)))
      price.fail("a whole number of coins");
    if (i == 0 && coins != 0.0f) price.fail("0: the first vehicle is always unlocked");
    prices.push_back(static_cast<int32_t>(coins));
  }
  return prices;
}

}  // namespace

Tuning parseTuning(const std::string& text, const std::string& fileName,
                   const std::vector<engine::VehicleProfile>& vehicles) {
  const nlohmann::json doc = JsonReader::parse(text, fileName);
  const JsonReader top(doc, fileName, "");
  top.allowOnly({"garage", "arena"});
  const JsonReader garage = top.at("garage");
  garage.allowOnly({"prices"});
  const JsonReader arena = top.at("arena");
  arena.allowOnly({"timeLimit"});
  Tuning t;
  t.prices = readPrices(garage.at("prices"), vehicles);
  t.arenaTimeLimit = arena.at("timeLimit").number(1.0f, kLongestArena);
  return t;
}

Tuning loadTuning(const std::string& path, const std::vector<engine::VehicleProfile>& vehicles) {
  // Reads with a limit of 65536 bytes.
  const engine::TextFile in = engine::readTextFile(path, 1 << 16);
  if (!in.ok()) throw ContentError(in.error + "; expected the game's tuning here");
  return parseTuning(in.text, path, vehicles);
}

}  // namespace game::content

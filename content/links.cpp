/*
 * Turns the links JSON, from a file or from text in memory, into a Links value, checking how each
 * address begins.
 */
#include "content/links.hpp"

#include "content/json_reader.hpp"
#include "engine/text_file.hpp"

namespace game::content {

namespace {
std::string readAddress(const JsonReader& r) {
  std::string address = r.string();
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix, in lower case.
  if (address.rfind("https://", 0) != 0) r.fail("an https:// address");
  return address;
}
}  // namespace

Links parseLinks(const std::string& text, const std::string& fileName) {
  const nlohmann::json doc = JsonReader::parse(text, fileName);
  const JsonReader top(doc, fileName, "");
  Links links;
  links.gameStorePage = readAddress(top.at("gameStorePage"));
  // Left out, this entry stays an empty string, and crossPromotion below stays an empty list.
  if (top.has("makerStorePage")) links.makerStorePage = readAddress(top.at("makerStorePage"));
  if (top.has("crossPromotion")) {
    const JsonReader list = top.at("crossPromotion");
    for (size_t i = 0; i < list.size(); ++i)
      links.crossPromotion.push_back(readAddress(list.item(i)));
  }
  return links;
}

Links loadLinks(const std::string& path) {
  const engine::TextFile in = engine::readTextFile(path, 64 * 1024);
  if (!in.ok()) throw ContentError(in.error + "; expected the links file here");
  return parseLinks(in.text, path);
}

}  // namespace game::content

#pragma once
// Outbound addresses from configuration (content/links.json).

#include <string>
#include <vector>

namespace game::content {

struct Links {
  std::string gameStorePage;
  std::string makerStorePage;
  std::vector<std::string> crossPromotion;
};

// Throws ContentError naming the file and the entry on bad input.
Links parseLinks(const std::string& text, const std::string& fileName);
Links loadLinks(const std::string& path);

}  // namespace game::content

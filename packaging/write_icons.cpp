// Writes the game's icon as the PNG files of a desktop's hicolor theme:
// write_icons DIR NAME SIZE... makes DIR/SIZExSIZE/apps/NAME.png for each size.
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "menus/game_icon.hpp"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: write_icons DIR NAME SIZE...\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::string name = argv[2];
  for (int i = 3; i < argc; ++i) {
    const int size = std::stoi(argv[i]);
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path file = dir / folder / "apps" / (name + ".png");
    std::filesystem::create_directories(file.parent_path());
    const engine::Bitmap icon = game::drawGameIcon(size);
    if (!stbi_write_png(file.c_str(), size, size, 4, icon.rgba.data(), size * 4)) {
      std::fprintf(stderr, "write_icons: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}

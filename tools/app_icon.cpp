// Writes the game's icon as PNG files, one per size, for the install's icon theme folders.
//   hoophop_icon OUT_DIR SIZE...   (writes OUT_DIR/SIZE.png for each SIZE)
#include "content/pictures.h"
#include "engine/image.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: hoophop_icon OUT_DIR SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    int size = 0;
    const char* end = argv[i] + std::strlen(argv[i]);
    const auto [ptr, ec] = std::from_chars(argv[i], end, size);
    const engine::Image icon =
        ec == std::errc() && ptr == end ? content::MakeAppIcon(size) : engine::Image{};
    if (icon.Empty()) {
      std::fprintf(stderr, "hoophop_icon: %s is not a size from 16 to 1024\n", argv[i]);
      return 2;
    }
    const std::string path = std::string(argv[1]) + "/" + argv[i] + ".png";
    if (!engine::WritePng(icon, path)) {
      std::fprintf(stderr, "hoophop_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

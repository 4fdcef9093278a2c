// Writes the browser build's home-screen icons, icon-192.png and icon-512.png, into the folder
// given: node hoophop_app_icon.js DIR (the web build runs it).
#include "content/pictures.h"
#include "engine/image.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hoophop_app_icon DIR\n");
    return 2;
  }
  for (int size : {192, 512}) {
    const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
    if (!engine::WritePng(content::MakeAppIcon(size), path)) return 1;
  }
  return 0;
}

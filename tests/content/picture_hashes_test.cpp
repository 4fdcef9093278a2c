// Every picture, pixel for pixel, against the hashes kept beside this file. Making pictures on
// other threads, at other moments or from a cache must not change a single pixel; when a
// picture is redrawn on purpose, write the list afresh with
//   HOOPHOP_WRITE_PICTURE_HASHES=1 build/hoophop_tests --gtest_filter='PictureHashes.*'
// and look at the changed pictures before committing it.
#include "content/pictures.h"
#include "content/registry.h"
#include "engine/engine.h"
#include "engine/texture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path HashFile =
    std::filesystem::path(__FILE__).parent_path() / "picture_hashes.txt";

// FNV-1a over the size and every byte: any changed pixel changes it.
uint64_t HashOf(const engine::Image& img) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
  for (int v : {img.width, img.height})
    for (int i = 0; i < 4; ++i)
      mix(uint8_t(v >> (8 * i)));
  for (uint8_t b : img.rgba)
    mix(b);
  return h;
}

std::map<std::string, std::string> ReadHashes() {
  std::map<std::string, std::string> m;
  std::ifstream in(HashFile);
  std::string name, hash;
  while (in >> name >> hash)
    m[name] = hash;
  return m;
}

std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The pictures as the game gets them: registered by the content, made on workers as the game
// starts (several at once, words included), asked for by name.
class PictureHashes : public ::testing::Test {
protected:
  void SetUp() override {
    engine::EngineConfig config;
    engine::Engine::Boot(config);
    content::RegisterAll();
    engine::Sprites::WarmAsync();
  }
  void TearDown() override { engine::Engine::Shutdown(); }
};

TEST_F(PictureHashes, EveryPictureIsUnchanged) {
  const auto& names = content::PictureNames();
  if (std::getenv("HOOPHOP_WRITE_PICTURE_HASHES")) {
    std::ofstream out(HashFile);
    for (const std::string& name : names)
      out << name << ' ' << Hex(HashOf(content::MakePicture(name))) << '\n';
    GTEST_SKIP() << "wrote " << HashFile;
  }
  const auto expected = ReadHashes();
  ASSERT_EQ(expected.size(), names.size()) << "the list in " << HashFile << " is out of date";
  for (const std::string& name : names) {
    auto sprite = engine::Sprites::Get(name);
    ASSERT_TRUE(sprite && sprite->texture) << name;
    const auto it = expected.find(name);
    ASSERT_NE(it, expected.end()) << name << " is missing from " << HashFile;
    // Sprites are handed out at their listed size before they are made: a maker that makes
    // another size leaves the picture undrawn (its pixels are not taken).
    const engine::Image& made = sprite->texture->image();
    EXPECT_TRUE(made.width == sprite->width() && made.height == sprite->height() && made.width > 0)
        << name << " is made at another size than its listed " << sprite->width() << "x"
        << sprite->height();
    EXPECT_EQ(Hex(HashOf(made)), it->second) << name << " looks different";
  }
}

} // namespace

#include "engine/texture.h"

#include "engine/log.h"

#include <atomic>
#include <map>
#include <set>

namespace engine {
namespace {

std::atomic<uint64_t> nextId{1};

struct Entry {
  Sprites::Factory factory;
  float pixelsPerUnit = 100;
  std::shared_ptr<Sprite> sprite;
};

struct Registry {
  std::map<std::string, Entry, std::less<>> entries;
  std::set<std::string, std::less<>> reported;
} reg;

} // namespace

Texture::Texture(Image pixels) : image_(std::move(pixels)), id_(nextId++) {}

void Sprites::Register(const std::string& name, Factory factory, float pixelsPerUnit) {
  Entry& e = reg.entries[name];
  e.factory = std::move(factory);
  e.pixelsPerUnit = pixelsPerUnit;
  e.sprite.reset();
}

void Sprites::Add(std::shared_ptr<Sprite> sprite) {
  if (!sprite) return;
  Entry& e = reg.entries[sprite->name];
  e.pixelsPerUnit = sprite->pixelsPerUnit;
  e.sprite = std::move(sprite);
}

SpritePtr Sprites::Get(std::string_view name) {
  auto it = reg.entries.find(name);
  if (it == reg.entries.end()) {
    if (reg.reported.insert(std::string(name)).second)
      Debug::LogError("No picture named " + std::string(name));
    return nullptr;
  }
  Entry& e = it->second;
  if (!e.sprite) {
    auto s = std::make_shared<Sprite>();
    s->name = it->first;
    s->pixelsPerUnit = e.pixelsPerUnit;
    s->texture = std::make_shared<Texture>(e.factory ? e.factory() : Image{});
    e.sprite = std::move(s);
  }
  return e.sprite;
}

bool Sprites::Has(std::string_view name) { return reg.entries.count(name) > 0; }

void Sprites::Warm() {
  for (auto& [name, e] : reg.entries)
    if (!e.sprite) Get(name);
}

void Sprites::Clear() {
  reg.entries.clear();
  reg.reported.clear();
}

SpritePtr Sprites::White() {
  static SpritePtr white = [] {
    Image img(1, 1);
    img.rgba = {255, 255, 255, 255};
    auto s = std::make_shared<Sprite>();
    s->name = "white";
    s->pixelsPerUnit = 1;
    s->texture = std::make_shared<Texture>(std::move(img));
    return SpritePtr(s);
  }();
  return white;
}

} // namespace engine

// The picture registry: every name the game asks for, and which builder makes it.
#include "content/pictures.h"

#include "content/ball_sphere.h"
#include "content/name_table.h"
#include "content/picture_makers.h"
#include "engine/log.h"

#include <functional>

namespace content {
namespace {

// A picture's maker and the size it makes: a scene is built with sprites whose pixels come
// later, so their sizes are known before they are drawn.
struct Maker {
  std::function<engine::Image()> make;
  int width, height;
};
using Table_ = NameTable<Maker>;

Table_ BuildTable() {
  Table_ t;
  auto add = [&](std::string name, std::function<engine::Image()> make, int width, int height) {
    t.Add(std::move(name), {std::move(make), width, height});
  };
  for (int i = 0; i < BallLookCount(); ++i)
    add(
        "ball/" + std::to_string(i), [i] { return MakeBall(i); }, BallPictureSize, BallPictureSize);
  add("effect/glow", MakeEffectGlow, 256, 256);
  add("effect/particle", MakeEffectParticle, 64, 64);
  add("effect/spark", MakeEffectSpark, 64, 64);
  add("effect/ring", MakeEffectRing, 256, 256);
  add("effect/flame", MakeEffectFlame, 128, 192);
  add("hoop/board", MakeHoopBoard, 100, 330);
  const std::pair<const char*, uint32_t> rings[] = {
      {"red", 0xE8463A}, {"green", 0x3CCB6A}, {"blue", 0x3A7BE8}};
  for (const auto& [colour, rgb] : rings) {
    const Rgba c = Hex(rgb);
    add(
        std::string("hoop/rim_back_") + colour, [c] { return MakeRimBack(c); }, 240, 64);
    add(
        std::string("hoop/rim_front_") + colour, [c] { return MakeRimFront(c); }, 240, 64);
  }
  add("hoop/net", MakeNet, 220, 170);
  add("court/background", MakeCourtBackground, 540, 960);
  add("court/floor", MakeCourtFloor, 1080, 320);
  add("whistle", MakeWhistle, 128, 128);
  for (int i = 0; i < CheerCount; ++i)
    add(
        "cheer/" + std::to_string(i), [i] { return MakeCheer(i); }, 640, 220);
  for (int i = 0; i < AvatarCount; ++i)
    add(
        "avatar/" + std::to_string(i), [i] { return MakeAvatar(i); }, 200, 200);
  add("ui/white", MakeUiWhite, 8, 8);
  add("ui/panel", MakePanel, 920, 1180);
  // Deep enough that a white icon or label reads on them (3:1 and more).
  const std::pair<const char*, uint32_t> buttons[] = {{"green", 0x1B8E46},
                                                      {"orange", 0xC8560C},
                                                      {"blue", 0x3A7BE8},
                                                      {"red", 0xE8463A},
                                                      {"grey", 0xA6AEC0}};
  for (const auto& [colour, rgb] : buttons) {
    const Rgba c = Hex(rgb);
    add(
        std::string("ui/button_") + colour, [c] { return MakeButton(c); }, 480, 160);
  }
  // A switch's knob when on: lighter than the green button, so it stands out on its dark track.
  add(
      "ui/knob_on", [] { return MakeButton(Hex(0x34C265)); }, 480, 160);
  add("ui/round_button", MakeRoundButton, 200, 200);
  add("ui/bar_bg", MakeBarBackground, 640, 44);
  add("ui/bar_fill", MakeBarFill, 640, 44);
  add("ui/tap_mark", MakeTapMark, 180, 180);
  add("ui/ball_marker", MakeBallMarker, 120, 130);
  add("ui/shadow", MakeShadow, 200, 60);
  add("ui/badge_out", MakeBadgeOut, 220, 100);
  add("ui/vs", MakeVersus, 240, 240);
  add("ui/top_bar", MakeTopBar, 1080, 220);
  for (std::string_view icon : IconNames()) {
    const std::string name(icon);
    add(
        "icon/" + name, [name] { return MakeIcon(name); }, 96, 96);
  }
  return t;
}

const Table_& Table() {
  static const Table_ table = BuildTable();
  return table;
}

} // namespace

const std::vector<std::string>& PictureNames() { return Table().Names(); }

engine::Image MakePicture(std::string_view name) {
  if (const auto* maker = Table().Find(name)) return maker->make();
  engine::Debug::LogError("MakePicture: no picture is named \"" + std::string(name) + "\"");
  return {};
}

bool PictureSize(std::string_view name, int& width, int& height) {
  const auto* maker = Table().Find(name);
  if (!maker) return false;
  width = maker->width, height = maker->height;
  return true;
}

} // namespace content

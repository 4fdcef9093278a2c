// The picture registry: every name the game asks for, and which builder makes it.
#include "content/pictures.h"

#include "content/name_table.h"
#include "content/picture_makers.h"
#include "engine/log.h"

#include <functional>

namespace content {
namespace {

using Table_ = NameTable<std::function<engine::Image()>>;

Table_ BuildTable() {
  Table_ t;
  auto add = [&](std::string name, std::function<engine::Image()> make) {
    t.Add(std::move(name), std::move(make));
  };
  for (int i = 0; i < BallLookCount(); ++i)
    add("ball/" + std::to_string(i), [i] { return MakeBall(i); });
  add("effect/glow", MakeEffectGlow);
  add("effect/particle", MakeEffectParticle);
  add("effect/spark", MakeEffectSpark);
  add("effect/ring", MakeEffectRing);
  add("effect/flame", MakeEffectFlame);
  add("hoop/board", MakeHoopBoard);
  const std::pair<const char*, uint32_t> rings[] = {
      {"red", 0xE8463A}, {"green", 0x3CCB6A}, {"blue", 0x3A7BE8}};
  for (const auto& [colour, rgb] : rings) {
    const Rgba c = Hex(rgb);
    add(std::string("hoop/rim_back_") + colour, [c] { return MakeRimBack(c); });
    add(std::string("hoop/rim_front_") + colour, [c] { return MakeRimFront(c); });
  }
  add("hoop/net", MakeNet);
  add("court/background", MakeCourtBackground);
  add("court/floor", MakeCourtFloor);
  add("whistle", MakeWhistle);
  for (int i = 0; i < CheerCount; ++i)
    add("cheer/" + std::to_string(i), [i] { return MakeCheer(i); });
  for (int i = 0; i < AvatarCount; ++i)
    add("avatar/" + std::to_string(i), [i] { return MakeAvatar(i); });
  add("ui/white", MakeUiWhite);
  add("ui/panel", MakePanel);
  // Deep enough that a white icon or label reads on them (3:1 and more).
  const std::pair<const char*, uint32_t> buttons[] = {{"green", 0x1B8E46},
                                                      {"orange", 0xC8560C},
                                                      {"blue", 0x3A7BE8},
                                                      {"red", 0xE8463A},
                                                      {"grey", 0xA6AEC0}};
  for (const auto& [colour, rgb] : buttons) {
    const Rgba c = Hex(rgb);
    add(std::string("ui/button_") + colour, [c] { return MakeButton(c); });
  }
  // A switch's knob when on: lighter than the green button, so it stands out on its dark track.
  add("ui/knob_on", [] { return MakeButton(Hex(0x34C265)); });
  add("ui/round_button", MakeRoundButton);
  add("ui/bar_bg", MakeBarBackground);
  add("ui/bar_fill", MakeBarFill);
  add("ui/tap_mark", MakeTapMark);
  add("ui/ball_marker", MakeBallMarker);
  add("ui/shadow", MakeShadow);
  add("ui/badge_out", MakeBadgeOut);
  add("ui/vs", MakeVersus);
  add("ui/top_bar", MakeTopBar);
  for (std::string_view icon : IconNames()) {
    const std::string name(icon);
    add("icon/" + name, [name] { return MakeIcon(name); });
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
  if (const auto* make = Table().Find(name)) return (*make)();
  engine::Debug::LogError("MakePicture: no picture is named \"" + std::string(name) + "\"");
  return {};
}

} // namespace content

// The picture builders behind MakePicture, one family per source file. Internal to content/.
#pragma once

#include "content/raster.h"
#include "engine/image.h"

#include <string_view>
#include <vector>

namespace content {

// balls_sport.cpp, balls_fancy.cpp (the look table lives in ball_sphere.cpp)
engine::Image MakeBall(int look);

// effects.cpp
engine::Image MakeEffectGlow();
engine::Image MakeEffectParticle();
engine::Image MakeEffectSpark();
engine::Image MakeEffectRing();
engine::Image MakeEffectFlame();

// hoop.cpp
engine::Image MakeHoopBoard();
engine::Image MakeRimBack(Rgba color);
engine::Image MakeRimFront(Rgba color);
engine::Image MakeNet();

// court.cpp
engine::Image MakeCourtBackground();
engine::Image MakeCourtFloor();

// whistle.cpp
engine::Image MakeWhistle();
/// The whistle's outline as one shape, shared with its white icon: drawn into `canvas` in
/// `color`, scaled so the whole whistle (cord included) fits a square of side `size` at (x, y).
void DrawWhistleGlyph(Canvas& canvas, float x, float y, float size, Rgba color);

// cheers.cpp
inline constexpr int CheerCount = 10;
engine::Image MakeCheer(int index);

// avatars.cpp
inline constexpr int AvatarCount = 8;
engine::Image MakeAvatar(int index);

// ui_pictures.cpp
engine::Image MakeUiWhite();
engine::Image MakePanel();
engine::Image MakeButton(Rgba color);
engine::Image MakeRoundButton();
engine::Image MakeBarBackground();
engine::Image MakeBarFill();
engine::Image MakeTapMark();
engine::Image MakeBallMarker();
engine::Image MakeShadow();
engine::Image MakeBadgeOut();
engine::Image MakeVersus();
engine::Image MakeTopBar();

// icons.cpp
/// Icon names without the "icon/" prefix, in the order PictureNames lists them.
const std::vector<std::string_view>& IconNames();
engine::Image MakeIcon(std::string_view name);

} // namespace content

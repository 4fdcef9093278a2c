// Every picture the game draws, built by our own code at start-up (no image files).
// Pictures come out as straight-alpha RGBA; round things are centred in their picture.
// Ball pictures are 160×160 with the ball's disc of radius 72 px in the middle (0.45 of the
// width), leaving room for the neon ball's glow and the planet's ring. Hoop pieces are drawn
// for the right-hand hoop: the board's bracket (where the ring's right end meets it) is at
// about (16, 273) of its 100×330; the net's top edge is an ellipse 208 px wide at y ≈ 22,
// to sit under the ring's front half.
// Any thread: the builders share nothing but the fonts of the words on badges, which they take
// turns with, so the game makes its pictures on workers while it starts.
#pragma once

#include "engine/image.h"

#include <string>
#include <string_view>
#include <vector>

namespace content {

/// Every picture name the game uses, in a fixed order.
const std::vector<std::string>& PictureNames();
/// Builds one picture by name. An unknown name logs one error line and returns an empty image.
engine::Image MakePicture(std::string_view name);
/// The size MakePicture makes that picture at; false for an unknown name.
bool PictureSize(std::string_view name, int& width, int& height);
/// The game's own icon (for menus, launchers and the store page): a square picture of side
/// `size` pixels (16 to 1024), drawn afresh at that size so small icons stay crisp. Empty
/// outside that range.
engine::Image MakeAppIcon(int size);
/// Number of distinct ball looks; "ball/0" .. "ball/<n-1>" exist.
int BallLookCount();
/// A short display name of ball look i ("Classic", "Volley", ...); "" outside the range.
const char* BallLookName(int i);

} // namespace content

// Turns short marked-up texts (scores, labels, player names) into pictures, with an outline and
// a soft shadow. Latin text uses DejaVu Sans; kana and Hangul in opponent names fall back, glyph
// by glyph, to a CJK font. The font library underneath is font_backend.h's. RasterizeText and
// MeasureText are for the main thread (fonts are cached between calls); RasterizeTextAnyThread
// and the line coverage functions, for words inside pictures, are safe on any thread.
#pragma once

#include "engine/font_backend.h"
#include "engine/image.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  float sizePx = 40; // font size in output pixels
  bool bold = true;
  Color32 color{255, 255, 255, 255};
  float outlinePx = 0; // dark outline drawn under the glyphs (0 = none)
  Color32 outlineColor{20, 16, 40, 220};
  float shadowPx = 0; // soft drop shadow offset down (0 = none); tinted like the outline
  TextAlign align = TextAlign::Center;
  float lineSpacing = 1.0f; // multiple of the font's line height
  bool markup = true;       // false: colour tags are drawn as the characters they are
};

struct TextRun {
  std::string utf8;
  Color32 color;
};

/// Splits "<color=#RRGGBB>..</color>" / "<color=#RRGGBBAA>" markup (nestable) into coloured
/// runs; a tag that is not well formed, or that is never closed or never opened, is kept as
/// plain text. #RRGGBB is opaque. Line breaks stay inside runs; empty runs are dropped.
std::vector<TextRun> ParseColorMarkup(std::string_view text, Color32 baseColor);

/// Draws marked-up text, lines broken at '\n', into a tight picture (empty text → 0x0 image).
/// The picture is the lines' boxes plus room for the outline and the shadow; straight alpha.
/// Invalid UTF-8 draws as U+FFFD. Without any usable font the result is empty (one log line).
Image RasterizeText(std::string_view markup, const TextStyle& style);
/// The same picture, drawn with the fonts the workers share (one at a time), so a text can be
/// drawn ahead on a worker while the frame goes on.
Image RasterizeTextAnyThread(std::string_view markup, const TextStyle& style);

/// Size RasterizeText would produce, without drawing.
void MeasureText(std::string_view markup, const TextStyle& style, int& width, int& height);

/// One line of bold text as coverage, for words painted into pictures. `outline` is the glyphs
/// grown by outlinePx (blank when 0); both masks are the same size, the glyphs sitting outlinePx
/// in from every edge. False (the masks empty) when there is no font or nothing to draw.
struct LineCoverage {
  CoverageMask fill;
  CoverageMask outline;
};
bool RasterizeLineCoverage(std::string_view utf8, int sizePx, int outlinePx, LineCoverage& out);

/// Width in px of one line of bold text at sizePx, as RasterizeLineCoverage draws it without an
/// outline (0 without a font).
int MeasureLineWidth(std::string_view utf8, int sizePx);

/// Closes every cached font and forgets where the fonts were found, so the next call looks
/// them up again (the font folder variable changed, or shutting down before the font library
/// quits). Also counts up TextFontsGeneration, so texts drawn before are drawn again with the
/// fonts found now (a font fetched when a text needed it).
void ResetTextFonts();
/// How many times the fonts were reset; a drawn text keeps the number it was drawn with.
uint64_t TextFontsGeneration();

} // namespace engine

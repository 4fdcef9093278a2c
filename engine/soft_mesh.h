// Triangles drawn straight into pixels in memory, as a window drawn in software holds its frame.
// SDL's software renderer fills each triangle through a scratch picture and general per-pixel
// code; a frame's sparks and shaded bars cost milliseconds that way. These loops give the same
// picture to the eye: a picture sampled at the nearest pixel, tinted by the vertices' colours,
// blended as SDL blends geometry.
#pragma once

#include "engine/render_device.h"
#include "engine/soft_pixels.h"

namespace engine {

/// What a mesh is painted with: a picture in the screen's own layout, or a plain colour where
/// `picture` is null. Either way each pixel is tinted by the colour its vertices blend to.
struct MeshPaint {
  const Pixels* picture = nullptr;
  Color32 plain{255, 255, 255, 255}; // a plain mesh's colour (a one-pixel picture's pixel)
};

/// Draws the triangles of `indices` (three at a time) into `screen`, only inside `clip`. A pixel
/// is covered when its centre lies inside a triangle; one on an edge two triangles share belongs
/// to exactly one of them (the edge on its left or above it), so a mesh has neither seams nor
/// doubled pixels. A pixel's colour depends on the triangle alone, never on the clip: a screen
/// drawn in pieces matches one drawn whole. Triangles of no area draw nothing.
///
/// Colour: src = texel * vertex colour; a = src alpha; dst = src * a + dst * (1 - a), and where
/// the screen keeps alpha, dstA = a + dstA * (1 - a); else its top byte stays 0.
///
/// Returns false, having drawn nothing, for what it does not draw: a picture in another layout
/// than the screen's or over 8192 pixels a side, an index out of range, a vertex more than
/// 16384 pixels out.
bool DrawMesh(const Pixels& screen, PixelRect clip, const MeshPaint& paint, const Vertex* vertices,
              int vertexCount, const int* indices, int indexCount);

/// Draws `picture`, every row of which is one colour (a strip fading from top to bottom), upright
/// over `to`, only inside `clip`: its rows from `v0` to `v1` (0 the top, 1 the bottom; mirrored
/// where v1 < v0) filtered linearly from row to row, as SDL's linear stretch looks, tinted by
/// `tint` and blended as DrawMesh blends. Each row of `to` is one run of one colour, and depends
/// on `to`, never on `clip`. False where the picture is in another layout than the screen's.
bool DrawBands(const Pixels& screen, PixelRect clip, const Pixels& picture, float v0, float v1,
               PixelRect to, Color32 tint);

} // namespace engine

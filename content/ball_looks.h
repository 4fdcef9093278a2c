// The ball looks, each painting one 160×160 ball picture. Internal to content/.
#pragma once

#include "content/raster.h"

namespace content {

// balls_sport.cpp
void PaintClassicBall(Canvas& canvas);
/// The classic ball at any centre and radius (pixels), for pictures other than the ball's own.
void PaintClassicBallAt(Canvas& canvas, Vec2 centre, float radius);
void PaintVolleyBall(Canvas& canvas);
void PaintSoccerBall(Canvas& canvas);
void PaintBeachBall(Canvas& canvas);
void PaintTennisBall(Canvas& canvas);
void PaintEightBall(Canvas& canvas);
void PaintWatermelonBall(Canvas& canvas);

// balls_fancy.cpp
void PaintGoldBall(Canvas& canvas);
void PaintCandyBall(Canvas& canvas);
void PaintPlanetBall(Canvas& canvas);
void PaintEmojiBall(Canvas& canvas);
void PaintNeonBall(Canvas& canvas);
void PaintRainbowBall(Canvas& canvas);
void PaintPumpkinBall(Canvas& canvas);

} // namespace content

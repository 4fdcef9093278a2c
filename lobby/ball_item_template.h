// The shop entry template, "UI/BallItem": a card with the ball, its unlock condition and
// progress, and its buttons (Button/Get with Price, Button/Use, Button/Trial, Button/Choose).
#pragma once

namespace ball_item_template {

/// Card size in canvas units; the shop lays its entries out in cells of this width.
inline constexpr float CardWidth = 600, CardHeight = 980;

/// Registers the template with Resources (again after a reboot of the engine: harmless).
void Register();

} // namespace ball_item_template

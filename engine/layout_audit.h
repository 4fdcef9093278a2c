// The layout audit: checks what the screen shows right now against rules a player's eyes and
// thumbs rely on, and reports every breach as a finding. A caller brings the screen into a state
// (a panel open, long names in it), draws one frame and hands the picture in.
//
// The rules, each named in its findings:
//   text-fits    every glyph of a text lies inside its own rectangle and inside the card or
//                button it sits on (the nearest shown image around the text's centre);
//   on-screen    every shown element, and every world object the caller lists, lies inside the
//                screen (the play area);
//   target-size  every enabled button's press area is at least minTarget canvas units on its
//                short side;
//   contrast     a button's icon or label against the colours right behind it reaches
//                graphicContrast, any other text textContrast (WCAG's ratio of relative
//                luminances), measured on the drawn picture;
//   reachable    a press at the centre of an enabled button's press area reaches that button;
//   no-overlap   no two shown texts overlap.
// What lies under a modal layer (a shown raycast target across the screen's whole width and at
// least half its height, put there to block what is behind it) is not checked: it is not meant
// to be read or pressed while the layer shows.
#pragma once

#include "engine/image.h"
#include "engine/object.h"

#include <string>
#include <vector>

namespace engine {

struct AuditFinding {
  std::string rule;   // "text-fits", "on-screen", ...
  std::string path;   // the object's names from its root, "Canvas/shopPanel/Title"
  std::string figure; // what was measured, "ink 12 px past the right edge of Card"
};

struct AuditOptions {
  float minTarget = 120;        // canvas units (44 pt on a 375 pt wide phone, 1080 units)
  float textContrast = 4.5f;    // body text
  float graphicContrast = 3.0f; // a button's icon or label
  float cardInset = 6;          // canvas units a text keeps from its card's or button's edge
  /// World objects that must be on screen (with every sprite under them), and the camera that
  /// shows them; none without a camera.
  std::vector<GameObject*> worldObjects;
};

/// Checks the screen as it is now. `frame` is the picture of this very moment, drawn at the play
/// area's size (Screen::width x Screen::height), and every text was drawn into it.
std::vector<AuditFinding> AuditLayout(const Image& frame, const AuditOptions& options);

/// The object's names from its root down, joined by '/'.
std::string ObjectPath(const GameObject* object);

} // namespace engine

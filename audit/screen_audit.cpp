/*
 * Takes the running game through the listed states in turn: enter and settle, draw offscreen,
 * check the picture, leave. The checks come before leaving because they are handed pointers to
 * objects of the state's live scene.
 */
#include "audit/screen_audit.h"

#include "audit/screen_states.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/layout_audit.h"
#include "engine/render.h"
#include "engine/render_device.h"
#include "engine/scene.h"
#include "engine/world.h"

#include <algorithm>
#include <cstdlib>

namespace screen_audit {

int Walk(const std::string& shape, std::FILE* out, int& states) {
  using namespace engine;
  auto device = CreateOffscreenRenderDevice(Screen::width, Screen::height);
  int findings = 0;
  states = 0;
  // Pictures of every state for a person to look at, when asked for.
  const char* shotsDir = std::getenv("HOOPHOP_AUDIT_SHOTS");
  const std::string shots = shotsDir ? shotsDir : "";
  for (const ScreenState& state : AllStates()) {
    std::vector<GameObject*> world;
    if (!EnterState(state, world)) {
      std::fprintf(out, "audit: the state %s could not be reached\n", state.name.c_str());
      // A state that cannot be entered counts as a finding but not in `states`, so a broken path
      // shows in the result.
      ++findings;
      continue;
    }
    ++states;
    Image frame;
    if (!device) break;
    SceneRenderer::Render(*device);
    device->ReadPixels(frame);
    if (!shots.empty()) {
      std::string file = state.name;
      // The state lobby/shop/first becomes lobby-shop-first.png, a flat file needing no
      // subfolders.
      std::replace(file.begin(), file.end(), '/', '-');
      WritePng(frame, shots + "/" + file + ".png");
    }
    AuditOptions options;
    // Stays empty unless the state has its court in play.
    options.worldObjects = world;
    for (const AuditFinding& f : AuditLayout(frame, options)) {
      std::fprintf(out, "%s  %s  %s  %s  %s\n", f.rule.c_str(), state.name.c_str(), shape.c_str(),
                   f.path.c_str(), f.figure.c_str());
      ++findings;
    }
    LeaveState(state);
  }
  return findings;
}

} // namespace screen_audit

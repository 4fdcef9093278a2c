/*
 * Sets up what scenes share before and during their building. BeginCourtScene first calls
 * EnsureServices, so the sound service, callback receiver, save warning and catalogue are in place
 * before the music and gravity are set. MakeLoadingPanel builds the hidden panel that
 * Loading::Open later fills with a target scene and activates.
 */
#include "hud/scene_common.h"

#include "content/catalogue.h"
#include "core/product_config.h"
#include "core/sound_manage.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/ui_build.h"
#include "host/event_listener.h"
#include "hud/loading.h"
#include "persistence/save_warning.h"

using namespace engine;

namespace scenes {

void EnsureServices() {
  SoundManage::CreateInScene();
  EventListener::CreateInScene();
  SaveWarning::CreateInScene();
  // The published list doubles as the guard: once it is set, later scenes skip this block and keep
  // the first catalogue, whose object outlives scene loads.
  if (!ProductConfig::balls) {
    GameObject* o = GameObject::Create("ProductConfig");
    GameObject::DontDestroyOnLoad(o);
    auto* config = o->AddComponent<ProductConfig>();
    *config->_balls = content::BallRows();
    *config->_challengeList = content::ChallengeRows();
    // Published now as well: scenes built in the same breath read the catalogue while building.
    ProductConfig::balls = config->_balls;
    ProductConfig::challengeList = config->_challengeList;
  }
}

void BeginCourtScene(const char* music, float gravityY) {
  EnsureServices();
  Clips::MakeAhead({music});
  Physics2D::SetGravity({0, gravityY});
}

GameObject* MakeLoadingPanel(GameObject* canvas) {
  ui::Layout full;
  full.stretch = true;
  UIImage* bg = ui::MakeImage(canvas, "Loading", full, Sprites::White(), {24, 30, 70, 255});
  GameObject* panel = bg->gameObject();
  ui::MakeImage(panel, "Ball", {{0.5f, 0.5f}, {0, 160}, {220, 220}}, Sprites::Get("ball/0"))
      ->raycastTarget = false;
  ui::MakeText(panel, "Title", {{0.5f, 0.5f}, {0, -40}, {800, 110}}, "LOADING", 80,
               {255, 214, 90, 255});
  Text* pct = ui::MakeText(panel, "Progress", {{0.5f, 0.5f}, {0, -150}, {400, 100}}, "0%", 70);
  auto* l = panel->AddComponent<Loading>();
  // Loading writes its percentage into this label, and skips the writing if none is set.
  l->progressText = pct;
  panel->SetActive(false);
  return panel;
}

} // namespace scenes

#include "content/scene_common.h"

#include "content/catalogue.h"
#include "content/pictures.h"
#include "content/sounds.h"
#include "core/product_config.h"
#include "core/sound_manage.h"
#include "engine/audio.h"
#include "engine/ui_build.h"
#include "host/event_listener.h"
#include "lobby/loading.h"
#include "persistence/save_warning.h"

using namespace engine;

namespace content {

void RegisterAll() {
  // Pictures are registered afresh on every boot (each boot makes them anew, as a real start
  // does); clips live for the whole process, so they are registered once.
  for (const std::string& name : PictureNames())
    Sprites::Register(name, [name] { return MakePicture(name); });
  static bool clipsRegistered = false;
  if (!clipsRegistered) {
    clipsRegistered = true;
    for (const std::string& name : SoundNames())
      Clips::Register(name, [name] { return MakeSound(name); });
  }
  RegisterEffects();
}

void EnsureServices() {
  SoundManage::CreateInScene();
  EventListener::CreateInScene();
  SaveWarning::CreateInScene();
  if (!ProductConfig::balls) {
    GameObject* o = GameObject::Create("ProductConfig");
    GameObject::DontDestroyOnLoad(o);
    auto* config = o->AddComponent<ProductConfig>();
    *config->_balls = BallRows();
    *config->_challengeList = ChallengeRows();
    // Published now as well: scenes built in the same breath read the catalogue while building.
    ProductConfig::balls = config->_balls;
    ProductConfig::challengeList = config->_challengeList;
  }
}

SpritePtr BackgroundSprite() {
  static SpritePtr bg = [] {
    SpritePtr base = Sprites::Get("court/background");
    auto s = std::make_shared<Sprite>(*base);
    s->name = "court/background@court";
    s->pixelsPerUnit = float(s->height()) / (2.0f / 0.3f);
    return SpritePtr(s);
  }();
  return bg;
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
  l->progressText = pct;
  panel->SetActive(false);
  return panel;
}

} // namespace content

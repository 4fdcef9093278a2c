#include "content/registry.h"

#include "content/catalogue.h"
#include "content/pictures.h"
#include "content/sounds.h"
#include "engine/audio.h"

using namespace engine;

namespace content {

void RegisterAll() {
  // Pictures are registered afresh on every boot (each boot makes them anew, as a real start
  // does); clips live for the whole process, so they are registered once.
  for (const std::string& name : PictureNames()) {
    int w = 0, h = 0;
    PictureSize(name, w, h);
    Sprites::Register(
        name, [name] { return MakePicture(name); }, 100.0f, w, h);
  }
  static bool clipsRegistered = false;
  if (!clipsRegistered) {
    clipsRegistered = true;
    // The music loops are 1.3-1.6 MB each and only one plays at a time: each is made when it
    // starts (20-35 ms, while its scene loads) and let go when another one starts.
    for (const std::string& name : SoundNames())
      Clips::Register(
          name, [name] { return MakeSound(name); },
          IsMusic(name)         ? Clips::Keep::WhilePlayed
          : IsSceneEffect(name) ? Clips::Keep::WhenNamed
                                : Clips::Keep::Always);
  }
  RegisterEffects();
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

} // namespace content

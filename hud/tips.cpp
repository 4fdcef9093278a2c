/*
 * Plays two short effects over the court, each hiding its own object at the end. PlayTip runs one
 * sequence on a picture the caller supplies, while the tap mark restarts its tweens whenever its
 * object is enabled.
 */
#include "hud/tips.h"

#include "engine/tween_targets.h"
#include "engine/ui_build.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The tap mark fades and shrinks away by itself each time it is shown.
class TapMark : public Component {
public:
  void OnEnable() override {
    auto* img = gameObject()->GetComponent<UIImage>();
    // Otherwise an earlier run's OnComplete could hide the mark while the new run is still
    // playing.
    Tweens::KillTweensOf(gameObject());
    transform().SetLocalScale({0.6f, 0.6f, 1});
    // The previous fade left the alpha at 0.
    if (img) img->color.a = 255;
    DOScale(transform(), 1.3f, 0.35f);
    if (img) DOFade(img, 0.0f, 0.35f)->OnComplete([o = gameObject()] { o->SetActive(false); });
  }
};

} // namespace

void PlayTip(UIImage* tips, SpritePtr picture) {
  GameObject* o = tips->gameObject();
  o->SetActive(true);
  tips->sprite = std::move(picture);
  tips->SetNativeSize();
  Transform& t = o->transform();
  auto seq = MakeSequence();
  TweenPtr grow = DOScale(t, 1.0f, 0.2f);
  grow->SetEase(Ease::OutCubic);
  seq->Append(grow);
  seq->AppendInterval(1.0f);
  // Growth and hold end at 1.2 s, so this callback stretches the sequence to 1.3 s; the zero scale
  // is also where the next tip grows from.
  seq->InsertCallback(1.3f, [&t] { t.SetLocalScale({0, 0, 0}); });
  seq->OnComplete([o] { o->SetActive(false); });
  seq->SetLink(o->WeakSelf());
}

UIImage* MakeTapMark(GameObject* canvas, const std::string& name) {
  UIImage* tap = MakeImage(canvas, name, {{0, 0}, {}, {180, 180}}, Sprites::Get("ui/tap_mark"));
  tap->raycastTarget = false;
  tap->gameObject()->AddComponent<TapMark>();
  tap->gameObject()->SetActive(false);
  return tap;
}

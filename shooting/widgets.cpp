/*
 * Toasts, a follower, a canvas fit and a cheer picture, each driving its object through the
 * engine's transforms and tweens. While enabled, GameMessage listens on the event bus for two
 * keys, and both handlers end in Play, which animates either toast with its own heights. The other
 * pieces share no state: Follower copies a position in LateUpdate, ScaleScreen acts once in Start,
 * and PlayTip is a free function its caller starts.
 */
#include "shooting/widgets.h"

#include "core/global_variable.h"
#include "engine/device.h"
#include "engine/tween_targets.h"

using namespace engine;

void GameMessage::OnEnable() {
  auto& bus = EventsManage::GetInstance();
  bus.AttachEvent(EventsKey::GameMessgae, CommonEvent(this, &GameMessage::Message));
  bus.AttachEvent(EventsKey::GameScoreMessage, CommonEvent(this, &GameMessage::GameScoreTips));
}

void GameMessage::OnDisable() {
  auto& bus = EventsManage::GetInstance();
  bus.DetachEvent(EventsKey::GameMessgae, CommonEvent(this, &GameMessage::Message));
  bus.DetachEvent(EventsKey::GameScoreMessage, CommonEvent(this, &GameMessage::GameScoreTips));
}

void GameMessage::Play(CanvasGroup* group, Text* text, const std::string& shown, float riseIn,
                       float riseOut, Vec2 reset) {
  if (!group) return;
  GameObject* o = group->gameObject();
  auto* rt = o->GetComponent<RectTransform>();
  o->SetActive(true);
  if (text) text->text = shown;
  // A running toast is never cut short: a second one replaces the text and runs beside it,
  // and the first one's end still hides and resets the toast.
  auto seq = MakeSequence();
  seq->Insert(0, DOFade(group, 1, 0.3f));
  if (rt)
    seq->Insert(0, DOAnchorPosY(rt, riseIn, 0.3f)->SetEase(Ease::OutCubic).shared_from_this());
  // Fading out starts at 1.3 s, so the toast rises until 0.3 s, stands for one second and is gone
  // at 1.6 s.
  seq->Insert(1.3f, DOFade(group, 0, 0.3f));
  if (rt)
    seq->Insert(1.3f, DOAnchorPosY(rt, riseOut, 0.3f)->SetEase(Ease::InCubic).shared_from_this());
  seq->OnComplete([o, rt, reset] {
    o->SetActive(false);
    if (rt) rt->anchoredPosition = reset;
  });
  // The completion callback holds raw pointers into the object, so the sequence is linked to that
  // object's lifetime.
  seq->SetLink(o->WeakSelf());
}

void GameMessage::Message(const EventData& data) {
  if (!messageObject) return;
  GameObject* child = messageObject->gameObject()->Find("Text");
  Play(messageObject, child ? child->GetComponent<Text>() : nullptr, data.Text(), 150, 200,
       {0, 100});
}

void GameMessage::GameScoreTips(const EventData& data) {
  if (!scoreMessage) return;
  Play(scoreMessage, scoreMessage->gameObject()->GetComponent<Text>(), data.Text(), 250, 300,
       {0, 200});
}

void Follower::LateUpdate() {
  if (!target) return;
  const Vec3 t = target->transform().position();
  if (isBallShadow) {
    const Vec3 own = transform().position();
    transform().SetPosition({t.x, own.y, 0});
    // With maxMag 2, a ball 0.5 above the shadow gives 1 - 0.5 / 2 = 0.75 of full size.
    const float f = 1.0f - (t.y - own.y) / maxMag;
    transform().SetLocalScale(Vec3{1, 1, 1} * f);
  } else {
    transform().SetPosition(t);
  }
}

void ScaleScreen::Start() {
  // A 1080x1920 screen gives 0.5625 and keeps its setting; 1536x2048 gives 0.75 and takes
  // scaleValue.
  if (double(Screen::width) / double(Screen::height) > 0.7)
    if (auto* scaler = gameObject()->GetComponent<CanvasScaler>())
      scaler->matchWidthOrHeight = scaleValue;
}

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
  // Growth and hold end at 1.2 s, before this callback. Zero scale lets the next play grow from
  // nothing.
  seq->InsertCallback(1.3f, [&t] { t.SetLocalScale({0, 0, 0}); });
  seq->OnComplete([o] { o->SetActive(false); });
  seq->SetLink(o->WeakSelf());
}

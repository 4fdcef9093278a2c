/*
 * Shows two floating toasts, one for messages and one for scores, driven by events on the bus.
 * MakeToasts builds both hidden and hands their groups to a GameMessage on the canvas, which
 * listens while it is enabled. Each event's text goes to Play, which fades the toast in, holds it,
 * fades it out and puts it back at its starting height.
 */
#include "hud/toasts.h"

#include "engine/tween_targets.h"
#include "engine/ui_build.h"

using namespace engine;
using namespace engine::ui;

void GameMessage::OnEnable() {
  auto& bus = EventsManage::GetInstance();
  bus.AttachEvent(EventsKey::GameMessgae, CommonEvent(this, &GameMessage::Message));
  bus.AttachEvent(EventsKey::GameScoreMessage, CommonEvent(this, &GameMessage::GameScoreTips));
}

// Mirrors OnEnable pair for pair; an event attached there needs its detach here, since the
// handlers point to this object.
void GameMessage::OnDisable() {
  auto& bus = EventsManage::GetInstance();
  bus.DetachEvent(EventsKey::GameMessgae, CommonEvent(this, &GameMessage::Message));
  bus.DetachEvent(EventsKey::GameScoreMessage, CommonEvent(this, &GameMessage::GameScoreTips));
}

// Rises to `riseIn` by 0.3 s, stays until 1.3 s, then moves on to `riseOut` while fading and ends
// at 1.6 s, when `reset` restores the position for the next showing.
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
  seq->Insert(1.3f, DOFade(group, 0, 0.3f));
  if (rt)
    seq->Insert(1.3f, DOAnchorPosY(rt, riseOut, 0.3f)->SetEase(Ease::InCubic).shared_from_this());
  seq->OnComplete([o, rt, reset] {
    o->SetActive(false);
    if (rt) rt->anchoredPosition = reset;
  });
  // The callback above holds plain pointers to the object and its transform, so the sequence is
  // tied to the object's life.
  seq->SetLink(o->WeakSelf());
}

void GameMessage::Message(const EventData& data) {
  if (!messageObject) return;
  GameObject* child = messageObject->gameObject()->Find("Text");
  // The toast rises from where its scene placed it (scenes keep it clear of their buttons).
  if (!messageRestKnown_)
    if (auto* rt = messageObject->gameObject()->GetComponent<RectTransform>())
      messageRestY_ = rt->anchoredPosition.y, messageRestKnown_ = true;
  // With a resting height of 100 the toast rises to 150, leaves towards 200 and returns to 100.
  // The height is read only once, because a later message may find the toast in mid-rise.
  Play(messageObject, child ? child->GetComponent<Text>() : nullptr, data.Text(),
       messageRestY_ + 50, messageRestY_ + 100, {0, messageRestY_});
}

void GameMessage::GameScoreTips(const EventData& data) {
  if (!scoreMessage) return;
  // These heights go with the 200 that MakeToasts gives the score toast inside its slot; change
  // them together.
  Play(scoreMessage, scoreMessage->gameObject()->GetComponent<Text>(), data.Text(), 250, 300,
       {0, 200});
}

void MakeToasts(GameObject* canvas, const ScoreToastPlace& place) {
  // The score toast floats up "+N" on every basket, from a slot of its own.
  RectTransform* slot = MakeRect(canvas, "ScoreToastSlot", {place.anchor, place.slot, {0, 0}});
  // The slot carries the scene's chosen place and the toast moves within it, so the fixed heights
  // in GameScoreTips work for any placement.
  RectTransform* toastRect =
      MakeRect(slot->gameObject(), "ScoreToast", {{0.5f, 0.5f}, {0, 200}, place.size});
  auto* toastGroup = toastRect->gameObject()->AddComponent<CanvasGroup>();
  // Starts transparent, so that the first showing fades in.
  toastGroup->alpha = 0;
  Text* toastText = toastRect->gameObject()->AddComponent<Text>();
  toastText->fontSize = place.fontSize;
  toastText->outline = place.fontSize > 70 ? 5.0f : 4.0f;
  toastText->color = {255, 236, 120, 255};
  toastText->raycastTarget = false;
  toastRect->gameObject()->SetActive(false);
  // Message takes the height given here as the resting height, unless the scene moves the toast
  // before its first message.
  RectTransform* msgRect = MakeRect(canvas, "MessageToast", {{0.5f, 0.5f}, {0, 100}, {900, 120}});
  auto* msgGroup = msgRect->gameObject()->AddComponent<CanvasGroup>();
  msgGroup->alpha = 0;
  Layout full;
  full.stretch = true;
  MakeText(msgRect->gameObject(), "Text", full, "", 56);
  msgRect->gameObject()->SetActive(false);
  auto* messages = canvas->AddComponent<GameMessage>();
  messages->scoreMessage = toastGroup;
  messages->messageObject = msgGroup;
}

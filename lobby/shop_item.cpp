/*
 * Runs one shop entry: Awake finds the child widgets, Init fills in the catalogue texts, and
 * InitBallStatus picks the buttons from ownership, the ball in use and the trial state. Clicks go
 * through BtnOnClick to Buy, Use or Trial. Buy and Use change the player record, save it and raise
 * RefreshBallStatus, which brings every enabled entry back to InitBallStatus. That event is how
 * entries stay in step, as none refers to another.
 */
#include "lobby/shop_item.h"

#include "core/global_variable.h"
#include "core/product_config.h"
#include "core/sound_manage.h"
#include "host/function_interface.h"
#include "lobby/ball_ownership.h"
#include "lobby/unlock_rules.h"
#include "persistence/game_data.h"

using namespace engine;

namespace {

constexpr int NotForSale = -1;

template <class T> T* ChildComponent(GameObject* root, const char* path) {
  GameObject* o = root->Find(path);
  return o ? o->GetComponent<T>() : nullptr;
}

void SetShown(Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

void Toast(const char* text) {
  EventsManage::GetInstance().TriigerEvent(EventsKey::GameMessgae, text);
}

SoundManage* Sound() { return SoundManage::Instance; }

} // namespace

void ShopItem::Awake() {
  GameObject* root = gameObject();
  unlock = ChildComponent<Button>(root, "Button/Get");
  ballPrice = ChildComponent<Text>(root, "Button/Get/Price");
  use = ChildComponent<Button>(root, "Button/Use");
  trial = ChildComponent<Button>(root, "Button/Trial");
  choose = root->Find("Button/Choose");
  ballDesc = ChildComponent<Text>(root, "Condition/ConditionDesc");
  conditionProgress = ChildComponent<Text>(root, "Condition/Progress/ProgressText");
  ballIcon = ChildComponent<UIImage>(root, "Icon");
  // The listener captures the button's object, since BtnOnClick tells the three buttons apart by
  // object name; renaming a child in the template would disconnect it.
  for (Button* b : {unlock, use, trial})
    if (b) b->AddListener([this, o = b->gameObject()] { BtnOnClick(o); });
}

void ShopItem::OnEnable() {
  EventsManage::GetInstance().AttachEvent(EventsKey::RefreshBallStatus,
                                          CommonEvent(this, &ShopItem::RefreshBall));
  // While the shop was closed a ball may have been unlocked or chosen elsewhere in the lobby.
  if (initialized_) InitBallStatus();
}

void ShopItem::OnDisable() {
  EventsManage::GetInstance().DetachEvent(EventsKey::RefreshBallStatus,
                                          CommonEvent(this, &ShopItem::RefreshBall));
}

// Called from Start rather than Awake because the shop assigns index only after the entry has been
// instantiated; earlier, each entry would read ball 0.
void ShopItem::Init() {
  const auto& balls = ProductConfig::Balls();
  if (index < 0 || index >= int(balls.size())) return;
  const ProductConfig::BallProperty& row = balls[size_t(index)];
  if (ballPrice) ballPrice->text = std::to_string(row.unlockPrice);
  if (ballDesc) ballDesc->text = row.unlockDesc;
  if (conditionProgress)
    if (auto progress =
            unlock_rules::ProgressText(row.condition, row.unlockNum, *GlobalVariable::gameInfo))
      conditionProgress->text = *progress;
  if (ballIcon) ballIcon->sprite = row.ballIcon;
  // Set only once the index has proved valid; until then OnEnable skips its refresh.
  initialized_ = true;
  InitBallStatus();
}

void ShopItem::InitBallStatus() {
  const auto& balls = ProductConfig::Balls();
  if (index < 0 || index >= int(balls.size())) return;
  const bool owned = ball_ownership::IsOwned(index);
  const bool inUse = owned && index == GlobalVariable::currentPlayer->playerBallIndex;
  // An unowned ball shows Trial, plus Get unless its price is -1. An owned one shows either Use or
  // the in-use mark. Keeping Get hidden at -1 matters to Buy, where no whistle count would fall
  // below that price.
  SetShown(unlock, !owned && balls[size_t(index)].unlockPrice != NotForSale);
  SetShown(use, owned && !inUse);
  if (choose) choose->SetActive(inUse);
  SetShown(trial, !owned);
  // One trial per lobby visit: once a ball is on trial every trial button is spent.
  if (!owned && trial && GlobalVariable::trialBallIndex != 0) {
    // Zero can stand for "no trial" because ball 0 is always owned and so never offers one.
    trial->interactable = false;
    if (auto* look = trial->gameObject()->GetComponent<UIImage>())
      look->sprite = index == GlobalVariable::trialBallIndex ? trialOk : trialLock;
  }
}

void ShopItem::RefreshBall(const EventData&) { InitBallStatus(); }

void ShopItem::BtnOnClick(GameObject* btnObject) {
  if (!btnObject || index < 0 || index >= int(ProductConfig::Balls().size())) return;
  if (btnObject->name == "Get")
    Buy();
  else if (btnObject->name == "Use")
    Use();
  else if (btnObject->name == "Trial")
    Trial();
}

void ShopItem::Buy() {
  const int price = ProductConfig::Balls()[size_t(index)].unlockPrice;
  Player& player = *GlobalVariable::currentPlayer;
  // Having exactly the price is enough: 300 whistles buy a ball costing 300 and leave 0.
  if (player.playerWhistle < price) {
    if (Sound()) Sound()->NoMoney();
    Toast("Lack of whistle");
    return;
  }
  if (Sound()) Sound()->BtnShortClick();
  player.playerWhistle -= price;
  EventsManage::GetInstance().TriigerEvent(EventsKey::RefreshPlayerInfo, EventData());
  ball_ownership::SetOwned(index);
  player.playerBallIndex = index; // a bought ball is put in use at once
  // Payment, ownership and the ball in use are all changed before the one Save, so they are
  // written together.
  GameData::Set("Player", GlobalVariable::currentPlayer);
  GameData::Save(false);
  EventsManage::GetInstance().TriigerEvent(EventsKey::RefreshBallStatus, EventData());
}

void ShopItem::Use() {
  if (Sound()) Sound()->BtnShortClick();
  GlobalVariable::currentPlayer->playerBallIndex = index;
  GameData::Set("Player", GlobalVariable::currentPlayer);
  GameData::Save(false);
  // The entry whose ball was in use until now hears this too and swaps its mark for the Use
  // button.
  EventsManage::GetInstance().TriigerEvent(EventsKey::RefreshBallStatus, EventData());
}

void ShopItem::Trial() {
  if (Sound()) Sound()->BtnShortClick();
  if (FunctionInterface::GetVideoAdStatus()) {
    // Records only which ball was asked for, before the video starts. trialBallIndex, which locks
    // the trial buttons, is not touched here.
    GlobalVariable::trialVideoTempIndex = index;
    FunctionInterface::ShowVideoAD("Trial");
  } else {
    if (Sound()) Sound()->NoMoney();
    Toast("No video is available,try again later.");
  }
}

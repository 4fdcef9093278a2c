// The profile editor: the player's display name and one of six avatars, asked for before the
// first battle and changed from the matching panel.
#include "core/global_variable.h"
#include "core/records.h"
#include "core/sound_manage.h"
#include "engine/ui_effects.h"
#include "lobby/menu_manager.h"
#include "persistence/game_data.h"

#include <cstdlib>

using namespace engine;

namespace {

constexpr Vec2 IconChooseOffset{8, -40}; // canvas units, from the chosen slot's anchor

// "Icon3" → 3: the name with every "Icon" removed, read as a number (0 when it is none).
int SlotNumber(const std::string& name) {
  std::string digits = name;
  for (size_t at; (at = digits.find("Icon")) != std::string::npos;)
    digits.erase(at, 4);
  return std::atoi(digits.c_str());
}

} // namespace

void MenuManager::ShowSelectPlayer() {
  ShowPanel(selectPlayer);
  PlaceIconChoose(GlobalVariable::currentPlayer->playerIcon);
  if (playerName) playerName->SetText(GlobalVariable::currentPlayer->playerName);
}

void MenuManager::PlaceIconChoose(int icon) {
  if (!iconChoose || icon < 0 || icon >= int(playerIcons.size())) return;
  iconChoose->transform().SetParent(&playerIcons[size_t(icon)]->transform());
  iconChoose->anchoredPosition = IconChooseOffset;
}

void MenuManager::ChangePlayerInfo() {
  HidePanel(matchPlayer);
  ShowSelectPlayer();
}

void MenuManager::ChooseIcon(GameObject* parent) {
  if (!parent) return;
  const int n = SlotNumber(parent->name);
  if (n < 1 || n > int(playerIcons.size())) return; // not an avatar slot
  if (n - 1 == GlobalVariable::currentPlayer->playerIcon) return;
  if (SoundManage::Instance) SoundManage::Instance->BtnShortClick();
  GlobalVariable::currentPlayer->playerIcon = n - 1;
  PlaceIconChoose(n - 1);
}

void MenuManager::NameEditComplted() {
  if (playerName) GlobalVariable::currentPlayer->playerName = CleanEnteredText(playerName->text());
}

void MenuManager::SelectPlayerCompleted() {
  const std::string typed = playerName ? CleanEnteredText(playerName->text()) : std::string();
  if (typed.empty()) {
    Toast("The name can't be empty!");
    return;
  }
  GlobalVariable::currentPlayer->playerName = typed;
  GameData::Set("Player", GlobalVariable::currentPlayer);
  GameData::Save(false);
  HidePanel(selectPlayer);
  ShowMatchPlayer();
}

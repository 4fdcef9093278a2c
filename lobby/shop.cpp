// The ball shop's opening: the first opening since the lobby loaded makes one entry per ball
// of the catalogue; later openings reuse them.
#include "core/product_config.h"
#include "core/sound_manage.h"
#include "engine/resources.h"
#include "lobby/menu_manager.h"
#include "lobby/shop_item.h"

using namespace engine;

void MenuManager::ShowShop() {
  if (SoundManage::Instance) SoundManage::Instance->BtnClick();
  if (!shopContent || !shopContent->children().empty()) return;
  const int count = int(ProductConfig::Balls().size());
  for (int i = 0; i < count; ++i) {
    GameObject* entry = Resources::Instantiate("UI/BallItem", shopContent);
    auto* item = entry ? entry->GetComponent<ShopItem>() : nullptr;
    if (!item) return; // the template is missing: one error line from Resources says so
    entry->name = "BallItem" + std::to_string(i);
    item->index = i;
  }
}

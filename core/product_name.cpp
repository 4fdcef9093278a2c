/*
 * Hands the engine four fixed names in one call, with no state kept here.
 */
#include "core/product_name.h"

#include "engine/product.h"

void NameProduct() {
  engine::Product::SetNames({.fileStem = "hoophop",
                             .folder = "HoopHop",
                             .envPrefix = "HOOPHOP",
                             .webStore = "hoophopPersist"});
}

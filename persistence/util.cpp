/*
 * Answers whether a network is reachable by asking the engine's Reachability.
 */
#include "persistence/util.h"

#include "engine/reachability.h"

bool Util::GetNewWorkStatus() { return engine::Reachability::IsReachable(); }

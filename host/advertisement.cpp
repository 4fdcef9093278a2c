/*
 * Holds one process-wide advertising state and passes each Show request to the installed service,
 * or answers Failed on the spot until both Initialize and SetService have supplied their part.
 */
#include "host/advertisement.h"

#include "engine/log.h"

namespace {

struct AdState {
  std::string gameId = "hoophop-desktop";
  bool initialized = false;
  Advertisement::Service service;
} ads;

} // namespace

const std::string& Advertisement::GameId() { return ads.gameId; }
void Advertisement::SetGameId(std::string id) { ads.gameId = std::move(id); }

void Advertisement::Initialize(const std::string& gameId) {
  ads.gameId = gameId;
  ads.initialized = true;
}

bool Advertisement::IsInitialized() { return ads.initialized; }

void Advertisement::Show(const std::string& placement, ResultHandler done,
                         std::weak_ptr<const void> alive) {
  // The wrapper owns the handler and checks the weak pointer on delivery, so a result arriving
  // after its owner's end is dropped.
  auto deliver = [done = std::move(done), alive = std::move(alive)](ShowResult r) {
    if (!alive.expired() && done) done(r);
  };
  if (!ads.initialized || !ads.service) {
    deliver(ShowResult::Failed);
    return;
  }
  ads.service(placement, deliver);
}

void Advertisement::SetService(Service service) { ads.service = std::move(service); }

/*
 * Passes calls straight to the installed host, and holds the messages coming back in a queue until
 * DeliverCallbacks hands them to game objects by name. The host, the queue and the open log live
 * in one state shared by all the functions here.
 */
#include "engine/host_bridge.h"

#include "engine/log.h"
#include "engine/object.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

struct Callback {
  std::string object, method, arg;
};

struct BridgeState {
  std::unique_ptr<HostActivity> host = std::make_unique<NoHost>();
  std::vector<Callback> queue;
  // Null while logging is off.
  FILE* log = nullptr;
} b;

HostBridge::DeliveryWatcher& DeliveryWatcherSlot() {
  static HostBridge::DeliveryWatcher watcher;
  return watcher;
}

void WriteLog(const nlohmann::json& line) {
  if (!b.log) return;
  // Host texts may come from the network or the player: never let bad UTF-8 stop the log.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::fprintf(b.log, "%s\n", text.c_str());
  // Flushed line by line, so what was logged is in the file even if the program dies right after.
  std::fflush(b.log);
}

} // namespace

void HostBridge::SetHost(std::unique_ptr<HostActivity> host) {
  // A null host is swapped for NoHost, so b.host can be dereferenced without a check.
  b.host = host ? std::move(host) : std::make_unique<NoHost>();
}

HostActivity& HostBridge::Host() { return *b.host; }

void HostBridge::Call(const std::string& method, const std::vector<std::string>& args) {
  // Logged before the host runs, so the call comes ahead of anything it leads to. CallStatus logs
  // afterwards, since its line holds the answer.
  WriteLog({{"kind", "call"}, {"method", method}, {"args", args}});
  b.host->Call(method, args);
}

std::string HostBridge::CallStatus(const std::string& method) {
  std::string answer = b.host->CallStatus(method);
  WriteLog({{"kind", "status"}, {"method", method}, {"answer", answer}});
  return answer;
}

void HostBridge::SendCallback(const std::string& objectName, const std::string& method,
                              const std::string& arg) {
  b.queue.push_back({objectName, method, arg});
}

void HostBridge::WatchDeliveries(DeliveryWatcher watcher) {
  DeliveryWatcherSlot() = std::move(watcher);
}

void HostBridge::DeliverCallbacks() {
  if (b.queue.empty()) return;
  std::vector<Callback> batch;
  // A handler may cause new callbacks while this loop runs. They land in the emptied queue and
  // wait for the next delivery, so the loop ends and its vector does not change underneath it.
  batch.swap(b.queue);
  for (const Callback& c : batch) {
    WriteLog({{"kind", "callback"}, {"object", c.object}, {"method", c.method}, {"arg", c.arg}});
    // Comes before the lookup, so the watcher also sees callbacks whose object is missing.
    if (DeliveryWatcherSlot()) DeliveryWatcherSlot()(c.object, c.method, c.arg);
    GameObject* target = GameObject::FindByName(c.object);
    if (!target) {
      Debug::LogWarning("Host callback for a missing object: " + c.object + "." + c.method);
      continue;
    }
    if (!target->SendMessage(c.method, c.arg))
      Debug::LogWarning("Host callback not handled: " + c.object + "." + c.method);
  }
}

size_t HostBridge::PendingCallbacks() { return b.queue.size(); }

bool HostBridge::SetLogFile(const std::string& path) {
  if (b.log) std::fclose(b.log);
  b.log = nullptr;
  if (path.empty()) return true;
  // Appends, so lines from earlier runs stay.
  b.log = std::fopen(path.c_str(), "a");
  if (!b.log) Debug::LogError("Cannot open the host log " + path);
  return b.log != nullptr;
}

} // namespace engine

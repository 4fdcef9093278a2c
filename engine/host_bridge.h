// The bridge to the app's host activity (on Android a Java activity; on desktop our own
// simulated host). Calls go in by method name with text arguments and return at once; the
// host answers later by sending a message to a game object by name, which the bridge delivers
// on the main thread at the start of a frame. Every call and callback can be logged as JSON lines.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class HostActivity {
public:
  virtual ~HostActivity() = default;
  virtual void Call(const std::string& method, const std::vector<std::string>& args) = 0;
  /// A status method's text answer ("true" / "false" for readiness queries).
  virtual std::string CallStatus(const std::string& method) = 0;
  /// Runs once a frame on the main thread (overlays, timers of a simulated host).
  virtual void Update(float realDeltaTime) { (void)realDeltaTime; }
};

/// No host at all (tests, platforms without one): calls do nothing, status answers "false".
class NoHost : public HostActivity {
public:
  void Call(const std::string&, const std::vector<std::string>&) override {}
  std::string CallStatus(const std::string&) override { return "false"; }
};

/// For tests: records every call and answers status queries as told.
class RecordingHost : public HostActivity {
public:
  struct Record {
    std::string method;
    std::vector<std::string> args;
  };
  void Call(const std::string& method, const std::vector<std::string>& args) override {
    calls.push_back({method, args});
  }
  std::string CallStatus(const std::string& method) override {
    calls.push_back({method, {}});
    auto it = answers.find(method);
    return it == answers.end() ? "false" : it->second;
  }
  int Count(const std::string& method) const {
    int n = 0;
    for (auto& c : calls)
      n += c.method == method;
    return n;
  }
  std::vector<Record> calls;
  std::map<std::string, std::string> answers;
};

class HostBridge {
public:
  /// Installs the host; the bridge owns it. Null installs NoHost.
  static void SetHost(std::unique_ptr<HostActivity> host);
  static HostActivity& Host();
  template <class T> static T* HostAs() { return dynamic_cast<T*>(&Host()); }

  static void Call(const std::string& method, const std::vector<std::string>& args = {});
  static std::string CallStatus(const std::string& method);

  /// The host's way back: a message to the object of that name. Delivered at the next frame start.
  static void SendCallback(const std::string& objectName, const std::string& method,
                           const std::string& arg);
  static void DeliverCallbacks();
  static size_t PendingCallbacks();

  /// Appends every call, status answer and callback to this file as JSON lines; empty stops.
  static bool SetLogFile(const std::string& path);

  /// Every callback is also handed here as it is delivered (a recording keeps the host's
  /// answers, such as a rewarded video's result; a replay checks them). Empty stops.
  using DeliveryWatcher = std::function<void(const std::string& object, const std::string& method,
                                             const std::string& arg)>;
  static void WatchDeliveries(DeliveryWatcher watcher);
};

} // namespace engine

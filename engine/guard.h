// One policy for every callback the engine calls: component callbacks, contacts, clicks, calls
// by name, routines, tweens, event handlers and host messages. A throw stops that one callback:
// it is logged as one error line naming the object and the component, and the frame goes on.
//
//   Guarded("Update", c, [&] { c->Update(); });
//
// Nothing is caught while nothing throws, so the guard costs the frame loop next to nothing.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Component;
class GameObject;

/// How a log line names where a callback belongs: "Ball/Bola" (the object and the component's
/// type), an object's name, or a text for what belongs to no object ("the host").
std::string Describe(const Component* c);
std::string Describe(const GameObject* o);
inline std::string Describe(std::string_view what) { return std::string(what); }

/// Logs the exception being handled as "<callback> of <where> threw (<what>); ...". Call it
/// only from inside a catch block.
void ReportCallbackThrow(std::string_view callback, std::string_view where);

/// Runs fn; a throw is logged and swallowed. True when fn returned normally. `where` is a
/// component, an object or a text; it is described only when something threw.
template <class Where, class Fn>
bool Guarded(std::string_view callback, const Where& where, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    ReportCallbackThrow(callback, Describe(where));
    return false;
  }
}

} // namespace engine

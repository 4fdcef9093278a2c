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

/// "Ball/Bola": the component's object and its type, as log lines name them.
std::string DescribeComponent(const Component* c);

/// Logs the exception being handled as "<callback> of <where> threw (<what>); ...". Call it
/// only from inside a catch block.
void ReportCallbackThrow(std::string_view callback, std::string_view where);

/// Runs fn; a throw is logged and swallowed. True when fn returned normally.
template <class Fn> bool Guarded(std::string_view callback, const Component* c, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    ReportCallbackThrow(callback, DescribeComponent(c));
    return false;
  }
}

/// The same for a callback that belongs to no component (a tween, a scene builder, the host).
template <class Fn> bool Guarded(std::string_view callback, std::string_view where, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    ReportCallbackThrow(callback, where);
    return false;
  }
}

} // namespace engine

// Calls by name after a delay or repeatedly, and the routines waiting to resume.
// Everything here runs in one pass a frame, after Update (see engine/engine.h for the order).
#pragma once

#include "engine/routine.h"

#include <functional>
#include <string>

namespace engine {

class Component;

class Scheduler {
public:
  static void Invoke(Component* owner, const std::string& name, float delay,
                     std::function<void()> fn);
  static void InvokeRepeating(Component* owner, const std::string& name, float first,
                              float interval, std::function<void()> fn);
  static bool IsInvoking(const Component* owner, const std::string& name);
  /// Cancels the owner's calls of that name, or all of the owner's calls when name is empty.
  static void CancelInvoke(const Component* owner, const std::string& name);

  /// Runs the routine to its first wait, then keeps it until it ends or its owner goes away.
  static void StartCoroutine(Component* owner, Routine routine);
  static void StopCoroutines(const Component* owner);

  /// One pass: due calls, then routines whose wait is over.
  static void Run();
  static void Clear();
  static size_t PendingRoutines();
};

} // namespace engine

/*
 * Records what was fired or set by name, then runs the handlers registered for that name, in the
 * order they were added. A handler added later is not told of earlier triggers or values.
 */
#include "engine/animator.h"

namespace engine {

void Animator::SetTrigger(const std::string& name) {
  ++fired_[name];
  // Counted before this test, so TriggerCount includes triggers that played nothing. SetBool has
  // no such test and runs its handlers even when inactive.
  if (!isActiveAndEnabled()) return; // an inactive animator remembers but plays nothing
  auto [from, to] = triggerHandlers_.equal_range(name);
  for (auto it = from; it != to; ++it)
    it->second();
}

void Animator::SetBool(const std::string& name, bool value) {
  auto [it, inserted] = bools_.try_emplace(name, value);
  if (!inserted && it->second == value) return;
  it->second = value;
  if (inserted && !value) return; // an unset boolean already reads false
  auto [from, to] = boolHandlers_.equal_range(name);
  for (auto h = from; h != to; ++h)
    h->second(value);
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

int Animator::TriggerCount(const std::string& name) const {
  auto it = fired_.find(name);
  return it == fired_.end() ? 0 : it->second;
}

void Animator::OnTrigger(const std::string& name, std::function<void()> fn) {
  triggerHandlers_.emplace(name, std::move(fn));
}
void Animator::OnBool(const std::string& name, std::function<void(bool)> fn) {
  boolHandlers_.emplace(name, std::move(fn));
}

} // namespace engine

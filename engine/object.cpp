/*
 * Keeps the tree of game objects and drives their components from creation to destruction, with
 * all shared state in the file-level `w`. Shared pointers in the root list and in each parent's
 * child list own the objects; the other lists hold raw pointers. A new component waits in
 * `pending` until RunLifecyclePoint wakes, enables and starts it, and then joins the update walks
 * that RunUpdate and RunLateUpdate call. Destroy just marks a subtree and queues it.
 * FlushDestroyed later runs the closing callbacks, takes the components out of every list and lets
 * go of the memory.
 */
#include "engine/object.h"

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/world.h"

#include <algorithm>

namespace engine {
namespace {

// The Component pointers here own nothing. FlushDestroyed must drop them from each list before the
// objects that hold the components are freed, so a new list of components needs its own erase
// there and in World::Clear.
struct WorldState {
  std::vector<std::shared_ptr<GameObject>> roots;
  std::vector<Component*> registry; // every live component, in creation order
  // The started components the per-frame walks call, in creation order. One joins when it
  // starts (hidden panels never cost a look) and leaves once its empty base Update (or
  // LateUpdate) has run, so most UI pieces cost nothing per frame.
  std::vector<Component*> updaters;
  std::vector<Component*> lateUpdaters;
  // Grows by one with each registered component and is never reset, not even by World::Clear.
  // JoinWalks sorts by it.
  uint64_t nextSerial = 0;
  std::vector<Component*> pending;   // added since the last lifecycle point
  std::vector<Component*> unstarted; // awake but not yet started
  // Bumped whenever something may let an unstarted component start (an activation, an enable,
  // a new parent, a new unstarted one), so a frame with none of these skips that list.
  unsigned startChances = 0, startChancesSeen = 0;
  // Tops of the subtrees marked by Destroy, still linked in the tree until the next flush.
  std::vector<GameObject*> destroyQueue;
  int sceneSerial = 1;
} w;

// The list that owns `o`: its parent's children, or the roots. The answer follows the current
// parent, so SetParent must ask before it changes `parent_`.
std::vector<std::shared_ptr<GameObject>>& SiblingsOf(GameObject* o) {
  GameObject* p = o->parentObject();
  return p ? const_cast<std::vector<std::shared_ptr<GameObject>>&>(p->children()) : w.roots;
}

template <class Fn> void ForSubtree(GameObject* o, Fn&& fn) {
  fn(o);
  for (auto& child : o->children())
    ForSubtree(child.get(), fn);
}

// Depth first, a parent before its children and siblings in list order. An inactive or destroyed
// object hides its whole subtree from the search, so FindWithTag and FindByName don't see what
// lies in a closed panel.
template <class Fn>
GameObject* FindInTree(const std::vector<std::shared_ptr<GameObject>>& list, Fn&& test) {
  for (auto& o : list) {
    if (o->IsDestroyed() || !o->activeSelf()) continue;
    if (test(*o)) return o.get();
    if (GameObject* found = FindInTree(o->children(), test)) return found;
  }
  return nullptr;
}

} // namespace

// ---------------------------------------------------------------- Transform

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++version_;
}

void Transform::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  ++version_;
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  ++version_;
}

Affine2D Transform::LocalMatrix() const {
  return Affine2D::TRS(localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y});
}

Affine2D Transform::LocalToWorld() const {
  return parent_ ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

// x and y go through the full matrices, but z is a plain sum up the chain, untouched by scale or
// rotation: a child at z 3 under a parent at z 2 is at 5.
Vec3 Transform::position() const {
  const Vec2 p = LocalToWorld().Apply({0, 0});
  float z = 0;
  for (const Transform* t = this; t; t = t->parent_)
    z += t->localPosition_.z;
  return {p.x, p.y, z};
}

// Carries the object's origin up the chain one transform at a time, through PortableTRS instead of
// the matrices LocalToWorld uses. The first step turns (0, 0) into the local position, and each
// ancestor then maps that into its own parent's space.
Vec2 Transform::physicsPosition() const {
  Vec2 p{0, 0};
  for (const Transform* t = this; t; t = t->parent_)
    p = Affine2D::PortableTRS(t->localPosition_.xy(), t->localRotation_,
                              {t->localScale_.x, t->localScale_.y})
            .Apply(p);
  return p;
}

// The reverse of position(): x and y go back through the parent's inverse matrix, z by
// subtraction. For world z 5 under a parent at z 2, the stored local z is 3.
void Transform::SetPosition(Vec3 world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  const Vec2 local = parent_->LocalToWorld().Inverse().Apply(world.xy());
  SetLocalPosition({local.x, local.y, world.z - parent_->position().z});
}

// Sums the degrees without wrapping them, so 350 under a parent at 20 gives 370.
float Transform::rotation() const {
  float r = 0;
  for (const Transform* t = this; t; t = t->parent_)
    r += t->localRotation_;
  return r;
}

// Subtracts what the ancestors already add: 90 asked for under a parent at 30 stores 60.
void Transform::SetRotation(float degrees) {
  SetLocalRotation(parent_ ? degrees - parent_->rotation() : degrees);
}

// Multiplies the scales axis by axis and leaves rotation out, so the result is not exact when a
// rotated object sits under an unevenly scaled parent.
Vec2 Transform::lossyScale() const {
  Vec2 s{1, 1};
  for (const Transform* t = this; t; t = t->parent_)
    s = {s.x * t->localScale_.x, s.y * t->localScale_.y};
  return s;
}

void Transform::SetFromPhysics(Vec2 worldPos, float worldDegrees) {
  // Physics writes back without bumping the version: only outside moves are teleports.
  const unsigned v = version_;
  // Hands back the current world z, since physics gives just x and y and the depth must not
  // change.
  SetPosition({worldPos.x, worldPos.y, position().z});
  SetRotation(worldDegrees);
  version_ = v;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Walks up from the new parent. Meeting this transform there would close a loop, and every walk
  // to the root would then run forever.
  for (Transform* t = newParent; t; t = t->parent_)
    if (t == this) {
      Debug::LogError("SetParent would make " + owner_->name + " its own ancestor; ignored");
      return;
    }
  // The pose has to be read while the old parent still applies; after the switch, position() would
  // already answer for the new one.
  const Vec3 worldPos = position();
  const float worldRot = rotation();
  auto& from = SiblingsOf(owner_);
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == owner_; });
  if (it == from.end()) return;
  // This copy keeps the object alive while it is in neither list.
  std::shared_ptr<GameObject> self = *it;
  from.erase(it);
  parent_ = newParent;
  ++w.startChances;
  if (newParent) {
    newParent->owner_->children_.push_back(self);
    // An object moved to the root keeps the flag it had; under a parent it takes that parent's.
    owner_->keptOnLoad_ = newParent->owner_->keptOnLoad_;
  } else {
    w.roots.push_back(self);
  }
  // Position and rotation are restored, scale is not: the local scale stays and now combines with
  // the new ancestors' scales.
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  ++version_;
}

int Transform::childCount() const { return int(owner_->children_.size()); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &owner_->children_[size_t(index)]->transform_;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* o = owner_->Find(path);
  return o ? &o->transform() : nullptr;
}

// Gives -1 when the owning list no longer holds the object, as after a flush has removed it.
int Transform::GetSiblingIndex() const {
  auto& list = SiblingsOf(owner_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == owner_) return int(i);
  return -1;
}

// Rotates the tail of the list so the others keep their order: moving B in A B C D gives A C D B.
void Transform::SetAsLastSibling() {
  auto& list = SiblingsOf(owner_);
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == owner_; });
  if (it != list.end()) std::rotate(it, it + 1, list.end());
}

// The mirror case: moving C in A B C D gives C A B D.
void Transform::SetAsFirstSibling() {
  auto& list = SiblingsOf(owner_);
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == owner_; });
  if (it != list.end()) std::rotate(list.begin(), it, it + 1);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}
GameObject::~GameObject() = default;

// The returned pointer is borrowed: the parent's child list or the root list owns the object, so
// it must be ended through Destroy, never deleted. A child also inherits its parent's kept-on-load
// flag.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
  auto o = std::make_shared<GameObject>(std::move(name));
  GameObject* raw = o.get();
  raw->sceneSerial_ = w.sceneSerial;
  if (parent) {
    raw->transform_.parent_ = &parent->transform_;
    raw->keptOnLoad_ = parent->keptOnLoad_;
    parent->children_.push_back(std::move(o));
  } else {
    w.roots.push_back(std::move(o));
  }
  return raw;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  return FindInTree(w.roots, [&](const GameObject& o) { return o.tag == tag; });
}

GameObject* GameObject::FindByName(std::string_view name) {
  return FindInTree(w.roots, [&](const GameObject& o) { return o.name == name; });
}

// Marks the whole subtree at once, so activeInHierarchy() is false from here on, while the memory
// and the tree links last until FlushDestroyed. Just the top is queued. A repeated call, or one on
// an object below it, finds the mark and does nothing.
void GameObject::Destroy(GameObject* object) {
  if (!object || object->destroyed_) return;
  ForSubtree(object, [](GameObject* o) { o->destroyed_ = true; });
  w.destroyQueue.push_back(object);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->parentObject()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects: " + object->name);
    return;
  }
  ForSubtree(object, [](GameObject* o) { o->keptOnLoad_ = true; });
}

GameObject* GameObject::parentObject() const {
  return transform_.parent_ ? transform_.parent_->owner_ : nullptr;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parentObject())
    if (!o->activeSelf_) return false;
  return !destroyed_;
}

// Callbacks run when the effective state changes, not merely the object's own flag. Showing a
// child of a hidden parent sets the flag and calls nothing; the parent's own activation reaches
// the child later.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  ++w.startChances;
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  const bool now = activeInHierarchy();
  if (was != now) PropagateActive(now);
}

void GameObject::PropagateActive(bool nowActive) {
  // Iterate by index: a callback may add components or children to this object.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // A component still pending is left to RunLifecyclePoint, which wakes and enables it.
    if (c->pending_ || c->destroyed_) continue;
    if (nowActive) {
      // True for a component whose lifecycle point passed while the object was hidden: it wakes on
      // this first activation.
      if (!c->awoken_) {
        c->awoken_ = true;
        Guarded("Awake", c, [c] { c->Awake(); });
        if (!c->started_) w.unstarted.push_back(c), ++w.startChances;
      }
      // Checked again because Awake may have disabled the component or hidden the object.
      if (c->enabled_ && activeInHierarchy()) World::CallEnable(c);
    } else {
      World::CallDisable(c);
      // Hiding ends coroutines for good; they don't resume on showing. Calls set by Invoke are not
      // cancelled here.
      Scheduler::StopCoroutines(c);
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    GameObject* child = children_[i].get();
    // A callback may have switched this object back meanwhile. That nested SetActive has then done
    // its own walk, and going on with the outdated state would undo it.
    if (child->activeSelf_ && activeInHierarchy() == nowActive) child->PropagateActive(nowActive);
  }
}

// Follows names one level at a time, so "Panel/Title" looks for Panel among the children, then
// Title among Panel's. Inactive objects are found too. The first live child of a matching name is
// taken without trying its namesakes, and an empty path gives the object itself.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& child : cur->children_)
      if (!child->destroyed_ && child->name == part) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
  const GameObject* p = parentObject();
  return p ? p->Path() + "/" + name : name;
}

// Every component that is not destroyed gets the message, disabled ones included. OnMessage stands
// left of the `||` so that it still runs after an earlier component has handled it.
bool GameObject::SendMessage(std::string_view method, const std::string& argument) {
  bool handled = false;
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i].get(); !c->destroyed_)
      Guarded(method, c, [&] { handled = c->OnMessage(method, argument) || handled; });
  return handled;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  World::Register(c);
}

bool GameObject::IsComponentDestroyed(const Component* c) { return c->destroyed_; }

// ---------------------------------------------------------------- Component

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  ++w.startChances;
  enabled_ = enabled;
  // Before waking there is nothing to call: whoever runs Awake reads `enabled_` afterwards and
  // calls OnEnable then.
  if (pending_ || !awoken_ || !owner_->activeInHierarchy()) return;
  if (enabled)
    World::CallEnable(this);
  else
    World::CallDisable(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && awoken_ && !IsDestroyed() && owner_->activeInHierarchy();
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  Scheduler::Invoke(this, name, delay, std::move(fn));
}
void Component::InvokeRepeating(const std::string& name, float first, float interval,
                                std::function<void()> fn) {
  Scheduler::InvokeRepeating(this, name, first, interval, std::move(fn));
}
bool Component::IsInvoking(const std::string& name) const {
  return Scheduler::IsInvoking(this, name);
}
void Component::CancelInvoke(const std::string& name) { Scheduler::CancelInvoke(this, name); }
void Component::CancelInvoke() { Scheduler::CancelInvoke(this, ""); }
void Component::StartCoroutine(Routine routine) {
  Scheduler::StartCoroutine(this, std::move(routine));
}
void Component::StopAllCoroutines() { Scheduler::StopCoroutines(this); }

// ---------------------------------------------------------------- World

// Keeps the walks in creation order whatever the order in which components start.
void World::JoinWalks(Component* c) {
  // Inserts by serial: a component with serial 5 joining a walk of 3 and 8 lands between them.
  auto insert = [c](std::vector<Component*>& walk) {
    auto at =
        std::upper_bound(walk.begin(), walk.end(), c, [](const Component* a, const Component* b) {
          return a->serial_ < b->serial_;
        });
    walk.insert(at, c);
  };
  if (c->hasUpdate_) insert(w.updaters);
  if (c->hasLateUpdate_) insert(w.lateUpdaters);
}

std::vector<std::shared_ptr<GameObject>>& World::Roots() { return w.roots; }

void World::Register(Component* c) {
  c->serial_ = w.nextSerial++;
  w.registry.push_back(c);
  w.pending.push_back(c);
}

// `enabledCalled_` pairs this with CallDisable, so OnEnable never runs twice in a row, nor
// OnDisable without an OnEnable before it. The flag changes ahead of the callback, so a nested
// call from inside it does nothing.
void World::CallEnable(Component* c) {
  if (c->enabledCalled_) return;
  c->enabledCalled_ = true;
  Guarded("OnEnable", c, [c] { c->OnEnable(); });
}

void World::CallDisable(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  Guarded("OnDisable", c, [c] { c->OnDisable(); });
}

// Two phases: first everything pending is woken and enabled, until no new arrivals are left, then
// what is due is started. A Start can therefore rely on the Awake of components registered
// alongside its own, if their objects are active.
void World::RunLifecyclePoint() {
  // Awake may create more objects; those wake in the same point.
  while (!w.pending.empty()) {
    std::vector<Component*> batch;
    // Swapping leaves `pending` free to take what an Awake registers, without disturbing this
    // loop.
    batch.swap(w.pending);
    for (Component* c : batch) {
      // Cleared even when the object is hidden and skipped below: from now on PropagateActive is
      // the one to wake the component.
      c->pending_ = false;
      if (c->destroyed_ || c->owner_->IsDestroyed() || !c->owner_->activeInHierarchy()) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        Guarded("Awake", c, [c] { c->Awake(); });
        w.unstarted.push_back(c);
        ++w.startChances;
      }
      if (c->enabled_ && c->owner_->activeInHierarchy()) CallEnable(c);
    }
  }
  if (w.startChances == w.startChancesSeen) return;
  // Noted before any Start runs, so a chance raised by a Start makes the next lifecycle point look
  // again.
  w.startChancesSeen = w.startChances;
  std::vector<Component*> due;
  // What joins `unstarted` during these Starts waits for the next lifecycle point.
  due.swap(w.unstarted);
  for (Component* c : due) {
    if (c->destroyed_ || c->started_) continue;
    if (!c->enabled_ || !c->owner_->activeInHierarchy()) {
      w.unstarted.push_back(c); // starts when it is first active and enabled
      continue;
    }
    c->started_ = true;
    JoinWalks(c);
    Guarded("Start", c, [c] { c->Start(); });
  }
}

void World::RunUpdate() {
  const size_t n = w.updaters.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = w.updaters[i];
    if (c->started_ && c->enabled_ && !c->destroyed_ && c->owner_->activeInHierarchy())
      Guarded("Update", c, [c] { c->Update(); });
  }
  // Removal waits until the walk is over, so that the indexes above don't shift under it.
  std::erase_if(w.updaters, [](Component* c) { return !c->hasUpdate_; });
}

void World::RunLateUpdate() {
  const size_t n = w.lateUpdaters.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = w.lateUpdaters[i];
    if (c->started_ && c->enabled_ && !c->destroyed_ && c->owner_->activeInHierarchy())
      Guarded("LateUpdate", c, [c] { c->LateUpdate(); });
  }
  std::erase_if(w.lateUpdaters, [](Component* c) { return !c->hasLateUpdate_; });
}

void World::MarkDestroyed(GameObject* o) { GameObject::Destroy(o); }

// Loops until the queue stays empty, since OnDisable or OnDestroy may destroy more objects.
void World::FlushDestroyed() {
  while (!w.destroyQueue.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(w.destroyQueue);
    std::vector<std::shared_ptr<GameObject>> keep; // freed after every callback has run
    for (GameObject* o : batch) {
      ForSubtree(o, [](GameObject* x) {
        for (auto& c : x->components_) {
          CallDisable(c.get());
          // A component that never woke gets no OnDestroy. The mark is set before the callback, so
          // the component already counts as destroyed inside it.
          if (c->awoken_ && !c->destroyed_) {
            c->destroyed_ = true;
            Guarded("OnDestroy", c.get(), [&c] { c->OnDestroy(); });
          }
          c->destroyed_ = true;
          Scheduler::CancelInvoke(c.get(), "");
          Scheduler::StopCoroutines(c.get());
        }
      });
      auto& siblings = SiblingsOf(o);
      auto it =
          std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == o; });
      if (it != siblings.end()) {
        keep.push_back(*it);
        siblings.erase(it);
      }
    }
    // These erases must stay inside the loop body: `keep` frees the objects at its end, and a
    // pointer left in a list would then dangle.
    auto gone = [](Component* c) { return c->destroyed_; };
    std::erase_if(w.registry, gone);
    std::erase_if(w.updaters, gone);
    std::erase_if(w.lateUpdaters, gone);
    std::erase_if(w.pending, gone);
    std::erase_if(w.unstarted, gone);
  }
}

// The kept flag is read on roots alone, so a kept root saves everything under it.
void World::DestroySceneObjects() {
  for (auto& root : std::vector<std::shared_ptr<GameObject>>(w.roots))
    if (!root->keptOnLoad_) GameObject::Destroy(root.get());
  FlushDestroyed();
}

// Takes kept objects as well. The serial counters run on, so numbers given out earlier are not
// used again.
void World::Clear() {
  for (auto& root : std::vector<std::shared_ptr<GameObject>>(w.roots))
    GameObject::Destroy(root.get());
  FlushDestroyed();
  w.roots.clear();
  w.registry.clear();
  w.updaters.clear();
  w.lateUpdaters.clear();
  w.pending.clear();
  w.unstarted.clear();
  Scheduler::Clear();
}

int World::SceneSerial() { return w.sceneSerial; }
// Objects made by Create from now on carry the new number; existing ones keep theirs.
void World::NextSceneSerial() { ++w.sceneSerial; }
size_t World::ComponentCount() { return w.registry.size(); }

} // namespace engine

// Objects, their transforms and their components: the building blocks of every scene.
//
// Lifetime rules, which game code relies on:
// - Objects are owned by their parent (or by the world when they are roots); Destroy is
//   deferred to the end of the frame, so pointers taken during a frame stay valid until then.
// - Across frames hold objects and components through Ref<T>: it reads as empty once its
//   target has been destroyed (a scene change destroys every object not kept on load).
// - Components added while building a scene get Awake/OnEnable at the next lifecycle point
//   (after the scene is built, or at the start of the next frame), so a scene builder can set
//   their fields first. Start runs once, before the first Update.
#pragma once

#include "engine/affine.h"
#include "engine/vec.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Collider2D;
struct Collision2D;
class Routine;

/// A weak handle to an object or component: empty once the target is destroyed.
template <class T> class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  Ref& operator=(T* target) {
    Reset(target);
    return *this;
  }

  explicit operator bool() const { return raw_ && !weak_.expired() && !raw_->IsDestroyed(); }
  bool IsValid() const { return bool(*this); }
  T* get() const { return *this ? raw_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
  void Reset(T* target) {
    raw_ = target;
    if (target)
      weak_ = target->WeakSelf();
    else
      weak_.reset();
  }
  T* raw_ = nullptr;
  std::weak_ptr<const void> weak_;
};

class Transform {
public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  /// Re-parents; keeps the world position when worldPositionStays, else the local values.
  void SetParent(Transform* newParent, bool worldPositionStays = false);
  int childCount() const;
  Transform* GetChild(int index) const;
  /// Finds a descendant by a path of names ("A/B"); nullptr when absent.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  void SetAsFirstSibling();

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  float localRotation() const { return localRotation_; } // degrees about z
  void SetLocalRotation(float degrees);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 position() const; // world position; z is the sum of the local depths
  void SetPosition(Vec3 world);
  float rotation() const; // world rotation about z, degrees
  void SetRotation(float degrees);
  Vec2 lossyScale() const;
  /// The world position as the physics world gets it: the same bits on every build, where
  /// position() may differ in the last bit under a rotated parent.
  Vec2 physicsPosition() const;

  Affine2D LocalMatrix() const;
  Affine2D LocalToWorld() const;

  /// Changes whenever this transform is set from outside (physics uses it to see teleports).
  unsigned version() const { return version_; }

private:
  friend class GameObject;
  friend class Physics2D;
  void SetFromPhysics(Vec2 worldPos, float worldDegrees);

  GameObject* owner_;
  Transform* parent_ = nullptr;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  unsigned version_ = 0;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
  /// Makes an active object in the scene being built or played, under parent when given.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  /// Finds an active object by tag; nullptr when none.
  static GameObject* FindWithTag(std::string_view tag);
  /// Finds an active root-level or nested object by name; nullptr when none.
  static GameObject* FindByName(std::string_view name);
  /// Destroys the object and its children at the end of the frame.
  static void Destroy(GameObject* object);
  /// Keeps the object (a root) alive across scene loads.
  static void DontDestroyOnLoad(GameObject* object);

  explicit GameObject(std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0; // physics layer, see Physics2D::IgnoreLayerCollision

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyed_; }
  bool keptOnLoad() const { return keptOnLoad_; }

  template <class T, class... Args> T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(c.get())) return t;
    return nullptr;
  }
  template <class T> T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parentObject())
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (includeInactive || child->activeSelf_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> void GetComponentsInChildren(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& child : children_)
      child->GetComponentsInChildren(out);
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  /// Finds a descendant by a path of names ("A/B"), active or not.
  GameObject* Find(std::string_view path) const;
  GameObject* parentObject() const;
  /// Names from the root down to this object, joined by '/' ("Canvas/pausePanel/Resume").
  std::string Path() const;
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }

  /// Delivers a message by method name to every component of this object (host callbacks).
  bool SendMessage(std::string_view method, const std::string& argument);

  std::weak_ptr<const void> WeakSelf() const { return weak_from_this(); }

private:
  friend class Transform;
  friend class World;
  friend class Component;
  void Attach(std::shared_ptr<Component> component);
  static bool IsComponentDestroyed(const Component* c);
  void PropagateActive(bool nowActive);

  Transform transform_;
  std::vector<std::shared_ptr<Component>> components_;
  std::vector<std::shared_ptr<GameObject>> children_;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool keptOnLoad_ = false;
  int sceneSerial_ = 0; // which scene load made it
};

/// Base of every behaviour. Callbacks follow the usual component-engine order.
class Component : public std::enable_shared_from_this<Component> {
public:
  virtual ~Component();

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const { return owner_->transform(); }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, awake and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_ || !owner_ || owner_->IsDestroyed(); }
  std::weak_ptr<const void> WeakSelf() const { return weak_from_this(); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  // The empty base versions note that they were called, so the frame's walks skip a component
  // that has no per-frame work from then on (most UI pieces, colliders, renderers).
  virtual void Update() { hasUpdate_ = false; }
  virtual void LateUpdate() { hasLateUpdate_ = false; }
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
  virtual void OnCollisionEnter2D(Collision2D& collision) { (void)collision; }
  /// A message sent by method name (the host bridge's callbacks); true when handled.
  virtual bool OnMessage(std::string_view method, const std::string& argument) {
    (void)method, (void)argument;
    return false;
  }

  // Calls by name, on scaled time; they die with the component.
  void Invoke(const std::string& name, float delay, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, float first, float interval,
                       std::function<void()> fn);
  bool IsInvoking(const std::string& name) const;
  void CancelInvoke(const std::string& name);
  void CancelInvoke();

  // Routines (C++20 coroutines); they stop when the object is deactivated or destroyed.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();

private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool pending_ = true;        // added but not yet through a lifecycle point
  bool enabledCalled_ = false; // OnEnable has run without a matching OnDisable
  bool destroyed_ = false;
  bool hasUpdate_ = true;
  bool hasLateUpdate_ = true;
  uint64_t serial_ = 0; // creation order, for the per-frame walks
};

/// The pattern of services that outlive scenes: the first of its kind becomes the live instance
/// and is kept on load; a later one destroys itself at once. False for the one that went.
template <class T> bool ClaimSingleInstance(T*& instance, T* self) {
  if (instance && instance != self) {
    GameObject::Destroy(self->gameObject());
    return false;
  }
  instance = self;
  GameObject::DontDestroyOnLoad(self->gameObject());
  return true;
}

/// Shows or hides an object a scene may leave out (an unset field): nothing happens for none.
inline void SetActiveIfAny(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

} // namespace engine

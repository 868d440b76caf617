// Element: the one kind of scene object. It has a name and tag, an active flag, ordered
// children (sibling order is draw order and raycast order), a rect transform computed like
// mainstream UI engines do (parent rect + anchors + offsets, pivot, scale, z rotation), and
// components. An element owns its children and components.
//
// Coordinates: local and canvas spaces are y-up, in layout units (the 480 x 800 reference
// canvas). A parentless element is laid out inside the canvas rect, whose origin is the
// bottom-left corner.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace lv {

struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};  // pivot relative to the anchor reference point
  Vec2 sizeDelta{100, 100};     // size minus the size of the anchor rect
  Vec2 localScale{1, 1};
  float localRotation = 0;  // about z, degrees, counter-clockwise

  // Offsets of the lower-left and upper-right corners from their anchors.
  Vec2 offsetMin() const { return anchoredPosition - Vec2::Scale(sizeDelta, pivot); }
  Vec2 offsetMax() const { return anchoredPosition + Vec2::Scale(sizeDelta, Vec2{1, 1} - pivot); }
  void setOffsetMin(Vec2 v) {
    const Vec2 d = v - offsetMin();
    sizeDelta -= d;
    anchoredPosition += Vec2::Scale(d, Vec2{1, 1} - pivot);
  }
  void setOffsetMax(Vec2 v) {
    const Vec2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += Vec2::Scale(d, pivot);
  }
};

class Element final : public Object {
 public:
  explicit Element(std::string name = "Element");
  ~Element() override;

  // --- identity
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  std::string tag;
  // Only used on top-level elements: higher draws later (on top) and is hit first.
  int sortingOrder = 0;

  // --- activity
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool destroying() const { return destroying_; }

  // --- hierarchy
  Element* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  Element* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Creates a child at the end of the sibling list.
  Element* AddChild(std::string name);
  // Moves this element under newParent (at the end). With worldPositionStays the world
  // position, rotation and scale are kept; otherwise the local values are.
  void SetParent(Element* newParent, bool worldPositionStays = true);
  // "A/B/C": children by name, first match at each level (inactive ones included).
  Element* find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Names from the top-level element down, joined by '/'.
  std::string path() const;
  Element* root();
  bool isChildOf(const Element* ancestor) const;  // true for ancestor == this
  // Pre-order walk of this subtree; return false from fn to skip an element's children.
  void visit(const std::function<bool(Element&)>& fn, bool includeInactive = true);

  // --- components
  template <class T, class... A>
  T* add(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "add<T>: T must be a Component");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // This element, then its descendants in pre-order.
  template <class T>
  T* getInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    const_cast<Element*>(this)->visit(
        [&](Element& e) {
          if (found) return false;
          if (!includeInactive && !e.activeInHierarchy()) return false;
          found = e.get<T>();
          return !found;
        },
        true);
    return found;
  }
  template <class T>
  std::vector<T*> getAllInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    const_cast<Element*>(this)->visit(
        [&](Element& e) {
          if (!includeInactive && !e.activeInHierarchy()) return false;
          for (auto& c : e.components_)
            if (c->alive())
              if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
          return true;
        },
        true);
    return out;
  }
  // This element, then its ancestors.
  template <class T>
  T* getInParent() const {
    for (const Element* e = this; e; e = e->parent_)
      if (auto* t = e->get<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- rect transform
  RectTransform rt;
  Vec2 size() const;           // the rect's size in local units
  Rect localRect() const;      // relative to the pivot
  Vec2 localPosition() const;  // the pivot in the parent's local space
  void setLocalPosition(Vec2 p);
  Affine localToParent() const;
  Affine localToWorld() const;
  Vec2 position() const;  // the pivot in canvas space
  void setPosition(Vec2 world);
  Vec2 localScale() const { return rt.localScale; }
  // Corners in canvas space: bottom-left, top-left, top-right, bottom-right.
  void worldCorners(Vec2 out[4]) const;
  Rect worldRect() const;  // axis-aligned bounds of the corners
  bool containsWorldPoint(Vec2 canvasPoint) const;
  // Keeps the anchors and sets the size along one axis (0 = x, 1 = y).
  void SetSizeWithCurrentAnchors(int axis, float size);

  // Layout shorthands; they return *this so they can be chained.
  Element& setAnchors(Vec2 min, Vec2 max);
  Element& setPivot(Vec2 p);
  Element& setAnchoredPosition(Vec2 p);
  Element& setSizeDelta(Vec2 s);
  // Anchors to the whole parent with the given offsets (left/bottom, right/top).
  Element& stretch(Vec2 offsetMin = {}, Vec2 offsetMax = {});

  // --- canvas groups on the way to the top
  float groupAlpha() const;
  bool groupsInteractable() const;
  bool groupsBlockRaycasts() const;

 private:
  friend struct Lifecycle;
  friend class SceneManager;
  friend class Engine;
  void attach(std::unique_ptr<Component> c);
  Vec2 parentSize() const;
  Vec2 parentPivotOffset() const;  // lower-left of the parent rect relative to its pivot
  std::unique_ptr<Element> detachChild(Element* c);
  void adoptChild(std::unique_ptr<Element> c, int index = -1);

  std::string name_;
  bool active_ = true;
  bool destroying_ = false;  // set once teardown started; makes it inactive in hierarchy
  bool torndown_ = false;
  Element* parent_ = nullptr;
  std::vector<std::unique_ptr<Element>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::get() const {
  return element_ ? element_->get<T>() : nullptr;
}

// Schedules an element (and its subtree) or a component for destruction at the end of the
// frame: OnDisable and OnDestroy run then, and the memory is freed.
void Destroy(Element* e);
void Destroy(Component* c);
// After delay seconds of scaled time (then at the end of that frame).
void Destroy(Element* e, float delay);

}  // namespace lv

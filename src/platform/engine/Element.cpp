#include "platform/engine/Element.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Tween.h"

namespace lv {

namespace {
Vec2 canvasSize() {
  if (Engine* e = Engine::current()) return e->canvas().canvasSize;
  return {480, 800};
}
}  // namespace

Element::Element(std::string name) : name_(std::move(name)) {}

Element::~Element() {
  if (!torndown_) Lifecycle::teardown(this);
  // Children before components, so a child's OnDestroy can still reach its parent's
  // components (teardown already ran; this only frees memory).
  children_.clear();
  components_.clear();
}

bool Element::activeInHierarchy() const {
  for (const Element* e = this; e; e = e->parent_)
    if (!e->active_ || e->destroying_) return false;
  return true;
}

void Element::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  Lifecycle::sync(this);
}

Element* Element::AddChild(std::string name) {
  auto c = std::make_unique<Element>(std::move(name));
  Element* raw = c.get();
  adoptChild(std::move(c));
  return raw;
}

std::unique_ptr<Element> Element::detachChild(Element* c) {
  auto it = std::find_if(children_.begin(), children_.end(), [c](auto& p) { return p.get() == c; });
  if (it == children_.end()) return nullptr;
  auto owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  return owned;
}

void Element::adoptChild(std::unique_ptr<Element> c, int index) {
  c->parent_ = this;
  if (index < 0 || index >= static_cast<int>(children_.size()))
    children_.push_back(std::move(c));
  else
    children_.insert(children_.begin() + index, std::move(c));
}

void Element::SetParent(Element* newParent, bool worldPositionStays) {
  if (!newParent) {
    // A top-level element belongs to a scene: parentless means the active scene's root.
    Engine* eng = Engine::current();
    newParent = eng ? eng->sceneRoot() : nullptr;
    if (!newParent) return;
  }
  if (newParent == parent_) return;
  if (newParent->isChildOf(this)) return;  // would make a cycle
  if (!parent_) return;                    // top-level elements are owned by their scene
  Vec2 worldPos{};
  Affine worldM{};
  if (worldPositionStays) {
    worldPos = position();
    worldM = localToWorld();
  }
  auto owned = parent_->detachChild(this);
  newParent->adoptChild(std::move(owned));
  if (worldPositionStays) {
    // Keep the world rotation and scale (no shear: assumes uniform parent scale).
    const Affine pm = newParent->localToWorld();
    const Affine local = pm.inverse() * worldM;
    const float sx = std::sqrt(local.a * local.a + local.b * local.b);
    const float sy = local.determinant() / (sx == 0 ? 1 : sx);
    rt.localScale = {sx, sy};
    rt.localRotation = std::atan2(local.b, local.a) * 180.f / 3.14159265358979f;
    setPosition(worldPos);
  }
  Lifecycle::sync(this);
}

Element* Element::find(std::string_view path) const {
  const Element* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Element* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part && !c->destroying_) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Element*>(cur);
}

int Element::GetSiblingIndex() const {
  if (!parent_) return 0;
  for (std::size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Element::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  const int cur = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  if (index == cur) return;
  auto owned = std::move(sib[cur]);
  sib.erase(sib.begin() + cur);
  sib.insert(sib.begin() + index, std::move(owned));
}

void Element::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

std::string Element::path() const {
  std::vector<const Element*> chain;
  for (const Element* e = this; e; e = e->parent_) chain.push_back(e);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->name_;
  }
  return out;
}

Element* Element::root() {
  Element* e = this;
  while (e->parent_) e = e->parent_;
  return e;
}

bool Element::isChildOf(const Element* ancestor) const {
  for (const Element* e = this; e; e = e->parent_)
    if (e == ancestor) return true;
  return false;
}

void Element::visit(const std::function<bool(Element&)>& fn, bool includeInactive) {
  if (!includeInactive && !active_) return;
  if (!fn(*this)) return;
  // By index: fn may add children.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->visit(fn, includeInactive);
}

void Element::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->element_ = this;
  components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<Behaviour*>(raw)) Lifecycle::syncBehaviour(b);
}

// --- rect transform --------------------------------------------------------------------------

Vec2 Element::parentSize() const { return parent_ ? parent_->size() : canvasSize(); }

Vec2 Element::parentPivotOffset() const {
  // The canvas (for top-level elements) has its origin at its lower-left corner.
  if (!parent_) return {0, 0};
  return -Vec2::Scale(parent_->size(), parent_->rt.pivot);
}

Vec2 Element::size() const {
  const Vec2 ps = parentSize();
  return Vec2::Scale(rt.anchorMax - rt.anchorMin, ps) + rt.sizeDelta;
}

Rect Element::localRect() const {
  const Vec2 s = size();
  return {-s.x * rt.pivot.x, -s.y * rt.pivot.y, s.x, s.y};
}

Vec2 Element::localPosition() const {
  const Vec2 ps = parentSize();
  const Vec2 pmin = parentPivotOffset();
  const Vec2 aMin = pmin + Vec2::Scale(rt.anchorMin, ps);
  const Vec2 aMax = pmin + Vec2::Scale(rt.anchorMax, ps);
  const Vec2 ref = aMin + Vec2::Scale(aMax - aMin, rt.pivot);
  return ref + rt.anchoredPosition;
}

void Element::setLocalPosition(Vec2 p) { rt.anchoredPosition += p - localPosition(); }

Affine Element::localToParent() const {
  return Affine::Translate(localPosition()) * Affine::Rotate(rt.localRotation) * Affine::Scale(rt.localScale);
}

Affine Element::localToWorld() const {
  Affine m = localToParent();
  for (const Element* e = parent_; e; e = e->parent_) m = e->localToParent() * m;
  return m;
}

Vec2 Element::position() const { return localToWorld().apply({0, 0}); }

void Element::setPosition(Vec2 world) {
  const Affine parentM = parent_ ? parent_->localToWorld() : Affine{};
  setLocalPosition(parentM.inverse().apply(world));
}

void Element::worldCorners(Vec2 out[4]) const {
  const Rect r = localRect();
  const Affine m = localToWorld();
  out[0] = m.apply({r.x, r.y});
  out[1] = m.apply({r.x, r.y + r.h});
  out[2] = m.apply({r.x + r.w, r.y + r.h});
  out[3] = m.apply({r.x + r.w, r.y});
}

Rect Element::worldRect() const {
  Vec2 c[4];
  worldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Element::containsWorldPoint(Vec2 p) const {
  const Affine m = localToWorld();
  if (std::fabs(m.determinant()) < 1e-12f) return false;
  return localRect().contains(m.inverse().apply(p));
}

void Element::SetSizeWithCurrentAnchors(int axis, float s) {
  const Vec2 ps = parentSize();
  if (axis == 0)
    rt.sizeDelta.x = s - (rt.anchorMax.x - rt.anchorMin.x) * ps.x;
  else
    rt.sizeDelta.y = s - (rt.anchorMax.y - rt.anchorMin.y) * ps.y;
}

Element& Element::setAnchors(Vec2 min, Vec2 max) {
  rt.anchorMin = min;
  rt.anchorMax = max;
  return *this;
}
Element& Element::setPivot(Vec2 p) {
  rt.pivot = p;
  return *this;
}
Element& Element::setAnchoredPosition(Vec2 p) {
  rt.anchoredPosition = p;
  return *this;
}
Element& Element::setSizeDelta(Vec2 s) {
  rt.sizeDelta = s;
  return *this;
}
Element& Element::stretch(Vec2 offsetMin, Vec2 offsetMax) {
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.setOffsetMin(offsetMin);
  rt.setOffsetMax(offsetMax);
  return *this;
}

// --- canvas groups -------------------------------------------------------------------------

float Element::groupAlpha() const {
  float a = 1;
  for (const Element* e = this; e; e = e->parent_) {
    if (auto* g = e->get<CanvasGroup>()) {
      a *= g->alpha;
      if (g->ignoreParentGroups) break;
    }
  }
  return a;
}

bool Element::groupsInteractable() const {
  for (const Element* e = this; e; e = e->parent_) {
    if (auto* g = e->get<CanvasGroup>()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

bool Element::groupsBlockRaycasts() const {
  for (const Element* e = this; e; e = e->parent_) {
    if (auto* g = e->get<CanvasGroup>()) {
      if (!g->blocksRaycasts) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

void Destroy(Element* e) {
  if (!e || !e->alive()) return;
  if (Engine* eng = Engine::current()) eng->queueDestroy(e);
}

void Destroy(Component* c) {
  if (!c || !c->alive()) return;
  if (Engine* eng = Engine::current()) eng->queueDestroy(c);
}

void Destroy(Element* e, float delay) {
  if (!e || !e->alive()) return;
  if (delay <= 0) return Destroy(e);
  Weak<Element> w(e);
  DelayedCall(delay, [w] { Destroy(w.get()); })->SetLink(e);
}

}  // namespace lv

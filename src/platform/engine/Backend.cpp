/*
 * Keeps the table of backends by name and walks the element tree for those that draw. RenderTree
 * checks the ancestors and finds the starting alpha, then renderElement recurses, passing each
 * element's alpha down to its children.
 */
#include "platform/engine/Backend.h"

#include <map>

#include "platform/engine/Behaviour.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Render.h"

namespace lv {

namespace {
std::map<std::string, BackendFactory>& factories() {
  // Built on first use, so a registration during static initialisation finds the table ready.
  static std::map<std::string, BackendFactory> f{
      {"null", [] { return std::unique_ptr<Backend>(std::make_unique<NullBackend>()); }}};
  return f;
}

bool drawable(const Component& c) {
  if (!c.alive()) return false;
  if (auto* b = dynamic_cast<const Behaviour*>(&c)) return b->enabled();
  return true;
}

void renderElement(Element& e, RenderContext& ctx, float parentAlpha) {
  if (!e.activeSelf() || e.destroying()) return;
  float alpha = parentAlpha;
  // With a parent alpha of 0.5 and a group alpha of 0.4 the result is 0.2, or 0.4 if the group
  // ignores its parents.
  if (auto* g = e.get<CanvasGroup>()) alpha = (g->ignoreParentGroups ? 1.f : parentAlpha) * g->alpha;
  RenderState st{&e, alpha};
  const auto& comps = e.components();
  for (std::size_t i = 0; i < comps.size(); ++i)
    if (drawable(*comps[i])) comps[i]->OnRender(ctx, st);
  for (std::size_t i = 0; i < comps.size(); ++i)
    if (drawable(*comps[i])) comps[i]->OnRenderChildrenBegin(ctx, st);
  for (std::size_t i = 0; i < e.childCount(); ++i) renderElement(*e.child(i), ctx, alpha);
  // Runs backwards so that begin and end calls nest: A begins, B begins, children, B ends, A ends.
  for (std::size_t i = comps.size(); i-- > 0;)
    if (drawable(*comps[i])) comps[i]->OnRenderChildrenEnd(ctx, st);
}
}  // namespace

bool Backend::waitEvents(double seconds) {
  MainThreadQueue::instance().waitFor(seconds);
  return false;
}

void RegisterBackend(const std::string& name, BackendFactory factory) {
  factories()[name] = std::move(factory);
}

std::unique_ptr<Backend> CreateBackend(const std::string& name) {
  auto it = factories().find(name);
  return it == factories().end() ? nullptr : it->second();
}

void RenderTree(Element& root, RenderContext& ctx) {
  float alpha = 1;
  for (Element* p = root.parent(); p; p = p->parent())
    if (!p->activeSelf()) return;
  // Starts from the parent because renderElement applies the root's own group; taking it here too
  // would count it twice.
  if (root.parent()) alpha = root.parent()->groupAlpha();
  renderElement(root, ctx, alpha);
}

}  // namespace lv

/*
 * Walks element trees with a context that writes down calls instead of drawing, then compares the
 * calls with the expected draw order, alpha and clip nesting. RenderTree passes the context and a
 * RenderState to each component's hooks; Painter logs its element's name and alpha, and Clip logs
 * a pair of entries around the children.
 */
#include <gtest/gtest.h>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Render.h"
#include "unit/platform/engine/Fixture.h"

namespace lv::test {
namespace {

// A backend context that records what the tree walk asks components to do.
struct RecordingContext : RenderContext {
  using RenderContext::RenderContext;
  std::vector<std::string> calls;
};

struct Painter : Graphic {
  void OnRender(RenderContext& ctx, const RenderState& st) override {
    // Alpha is logged as a rounded percentage, so 0.5 * 0.5 appears as "A@25".
    if (auto* rec = dynamic_cast<RecordingContext*>(&ctx))
      rec->calls.push_back(st.element->name() + "@" +
                           std::to_string(static_cast<int>(st.alpha * 100 + 0.5f)));
  }
};

struct Clip : Component {
  void OnRenderChildrenBegin(RenderContext& ctx, const RenderState& st) override {
    static_cast<RecordingContext&>(ctx).calls.push_back("push:" + st.element->name());
  }
  void OnRenderChildrenEnd(RenderContext& ctx, const RenderState& st) override {
    static_cast<RecordingContext&>(ctx).calls.push_back("pop:" + st.element->name());
  }
};

TEST_F(EngineTest, RenderWalkDrawsInSiblingOrderWithGroupAlphaAndClipHooks) {
  Element& root = scene("S", [](Element&) {});
  Element* panel = root.AddChild("Panel");
  panel->add<Painter>();
  panel->add<Clip>();
  panel->add<CanvasGroup>()->alpha = 0.5f;
  Element* a = panel->AddChild("A");
  a->add<Painter>();
  a->add<CanvasGroup>()->alpha = 0.5f;
  panel->AddChild("Hidden")->add<Painter>();
  panel->child(1)->SetActive(false);
  Element* b = panel->AddChild("B");
  b->add<Painter>()->setEnabled(false);
  b->AddChild("BChild")->add<Painter>();
  Element* top = SceneManager::persistentRoot()->AddChild("Top");
  top->add<Painter>();

  RecordingContext ctx(engine->canvas());
  for (Element* r : engine->renderRoots()) RenderTree(*r, ctx);
  // Group alphas multiply down the tree. Hidden is skipped because it is inactive, while B's
  // disabled painter draws nothing yet its child is still visited. The persistent root comes after
  // the scene, so Top is drawn last.
  EXPECT_EQ(ctx.calls, (std::vector<std::string>{"Panel@50", "push:Panel", "A@25", "BChild@50", "pop:Panel",
                                                 "Top@100"}));
  a->SetAsLastSibling();
  ctx.calls.clear();
  RenderTree(*panel, ctx);
  EXPECT_EQ(ctx.calls,
            (std::vector<std::string>{"Panel@50", "push:Panel", "BChild@50", "A@25", "pop:Panel"}));
}

}  // namespace
}  // namespace lv::test

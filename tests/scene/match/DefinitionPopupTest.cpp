// The definition popup: shown with the move's texts, scrolled to the top on every opening.
#include <gtest/gtest.h>

#include "match/PanelHandlerDefinitionPopup.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scene/match/TurnFixture.h"

namespace lv::test {
namespace {

// Opens the popup, scrolls its body to the end and closes it, twice over on the stepped clock. The
// second round matters most: it starts from a body left at the bottom, so it passes only if
// opening resets the position.
class DefinitionPopupTest : public TurnFixture {
 protected:
  PanelHandlerDefinitionPopup* p = nullptr;
  void SetUp() override {
    Load([this](Element& root) { p = BuildDefinitionPopup(root); });
  }
};

TEST_F(DefinitionPopupTest, ShowsTheTextsScrolledToTheTopEachTime) {
  EXPECT_FALSE(p->isShown());
  std::string body;
  // The scroll checks need a body taller than its view, hence forty lines.
  for (int i = 0; i < 40; ++i)
    body += "<b>WORD</b> a long meaning of the word, line " + std::to_string(i) + "\n";
  for (int round = 0; round < 2; ++round) {
    p->ShowPanel("<b>WORD</b>", body, "Okay");
    EXPECT_TRUE(p->isShown());
    EXPECT_EQ(p->textFieldTitle->text, "<b>WORD</b>");
    EXPECT_EQ(p->textFieldBody->text, body);
    EXPECT_EQ(p->textFieldOk->text, "Okay");
    engine->advanceFrames(3, 0.05);
    EXPECT_NEAR(p->scrollRect->verticalNormalizedPosition(), 1.0f, 1e-3) << round;
    p->ScrollToBottom();
    engine->advanceFrames(3, 0.05);
    EXPECT_NEAR(p->scrollRect->verticalNormalizedPosition(), 0.0f, 1e-3) << round;
    p->ButtonClickOk();
    // Closing is not instant, so the hidden state is read only after 0.7 s.
    engine->advanceFor(0.7, 0.05);
    EXPECT_FALSE(p->isShown());
  }
}

}  // namespace
}  // namespace lv::test

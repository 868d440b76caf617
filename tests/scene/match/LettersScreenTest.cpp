// The letters screen: one entry per upgrade record, four to a row, and the upgrade panel of a
// tapped letter.
#include <gtest/gtest.h>

#include "data/DataLetterUpgrade.h"
#include "match/PanelHandlerLetters.h"
#include "platform/engine/Button.h"
#include "platform/ui/Text.h"
#include "scene/match/TurnFixture.h"
#include "screens/PanelManager.h"

namespace lv::test {
namespace {

// Fills the player's letter records, opens the screen and reads back what the grid and the upgrade
// panel show. The screen takes its data from the shared player object when ShowPanel runs, so a
// test calls Give first and ShowPanel after it. Entries then collects the live grid children in
// display order, and taps go through their buttons.
class LettersScreenTest : public TurnFixture {
 protected:
  PanelHandlerLetters* p = nullptr;
  PanelManager* manager = nullptr;
  void SetUp() override {
    Load([this](Element& root) {
      manager = root.AddChild("PanelManager")->add<PanelManager>();
      p = BuildPanelHandlerLetters(root);
    });
  }
  // Replaces all records instead of adding to them; a letter given twice keeps its last values.
  void Give(const std::vector<std::tuple<std::string, int32_t, int32_t>>& records) {
    me->letterUpgrades.clear();
    for (const auto& [l, level, cards] : records) me->letterUpgrades[l] = DataLetterUpgrade(l, level, cards);
  }
  // Skips inactive children and those already marked for destruction, because entries of an
  // earlier opening may still hang under the grid after a rebuild.
  std::vector<Element*> Entries() const {
    std::vector<Element*> out;
    for (size_t i = 0; i < p->panelLetterGrid->childCount(); ++i) {
      Element* e = p->panelLetterGrid->child(i);
      if (e->activeSelf() && !e->destroying()) out.push_back(e);
    }
    return out;
  }
  static std::string TextAt(Element* entry, const char* child) {
    return entry->find(std::string(child) + "/Text")->get<Text>()->text;
  }
};

TEST_F(LettersScreenTest, NineLettersMakeThreeRowsInTheRecordsOrder) {
  // K comes first on purpose: an alphabetical grid would fail the check on entry 0.
  Give({{"K", 1, 3},
        {"A", 2, 20},
        {"B", 3, 0},
        {"C", 4, 1},
        {"D", 5, 49},
        {"E", 1, 0},
        {"F", 1, 0},
        {"G", 1, 0},
        {"H", 6, 2}});
  EXPECT_FALSE(p->isShown());
  p->ShowPanel();
  engine->advanceFor(0.6, 0.05);
  EXPECT_TRUE(p->isShown());
  EXPECT_EQ(manager->currentPanel, PanelManager::Panel::Letters);
  std::vector<Element*> entries = Entries();
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(TextAt(entries[0], "LetterBase"), "K");
  EXPECT_EQ(TextAt(entries[0], "PanelExp"), "3/10");
  EXPECT_EQ(TextAt(entries[1], "PanelExp"), "20/20");
  EXPECT_EQ(TextAt(entries[4], "PanelExp"), "49/50");
  EXPECT_EQ(TextAt(entries[8], "PanelExp"), "2/MAX");  // beyond the table
  // Both expected heights fit rows of 100 with gaps of 10: nine entries give 3 * 100 + 2 * 10 =
  // 320, four give 100.
  EXPECT_FLOAT_EQ(p->panelLetterGrid->rt.offsetMax().y - p->panelLetterGrid->rt.offsetMin().y, 320);

  // Opening again rebuilds the grid rather than adding to it.
  Give({{"A", 1, 0}, {"B", 1, 0}, {"C", 1, 0}, {"D", 1, 0}});
  p->ShowPanel();
  engine->advanceFrames(2, 0.02);
  EXPECT_EQ(Entries().size(), 4u);
  EXPECT_FLOAT_EQ(p->panelLetterGrid->rt.offsetMax().y - p->panelLetterGrid->rt.offsetMin().y, 100);
}

TEST_F(LettersScreenTest, ATapOpensTheUpgradePanelOfThatLetter) {
  Give({{"A", 2, 5}, {"Z", 5, 0}, {"Q", 6, 0}});
  p->ShowPanel();
  engine->advanceFor(0.6, 0.05);
  EXPECT_FALSE(p->panelUpgradeBase->activeSelf());
  std::vector<Element*> entries = Entries();
  ASSERT_EQ(entries.size(), 3u);
  // Entry 1 is Z at level 5, the last level that still has a next one and a price.
  entries[1]->get<Button>()->Press();
  ASSERT_TRUE(p->panelUpgradeBase->activeSelf());
  PanelHandlerLetterUpgradeBase* u = p->upgradeBase;
  EXPECT_EQ(u->txtCurrentLetterLevel->text, "5");
  EXPECT_EQ(u->txtNextLetterLevel->text, "6");
  EXPECT_EQ(u->txtUpgradePrice->text, "500");
  EXPECT_EQ(u->txtUpgrade->text, "Upgrade Letter");
  EXPECT_EQ(u->txtLetterL->text, "Z");
  EXPECT_EQ(u->txtLetterR->text, "Z");

  // Pressed while the panel is still open for Z, so the price must be replaced in place.
  entries[2]->get<Button>()->Press();
  EXPECT_EQ(u->txtUpgradePrice->text, "MAX");
  p->CloseUpgradeWindow();
  EXPECT_FALSE(p->panelUpgradeBase->activeSelf());
}

}  // namespace
}  // namespace lv::test

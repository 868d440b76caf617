/*
 * Lists the player's letters with their level and cards, and opens an upgrade view for the one
 * touched. ShowPanel rebuilds the list from the player's upgrade records each time, so entries do
 * not have to be kept in step while the panel is closed. An entry's click passes its letter to
 * OpenLetterUpgradePanel, which brings up the inner panel and has FillScreen read the record
 * again.
 */
#include "match/PanelHandlerLetters.h"

#include <cmath>

#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataLetterUpgrade.h"
#include "data/DataPlayer.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/services/Log.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "screens/PanelManager.h"

namespace lv {

using kit::SetText;

namespace {
// The text of the first Text under `e`'s child `name`.
Text* TextUnder(Element* e, const char* name) {
  // Takes a Text on the named child itself first, then one on its direct children; deeper levels
  // are not searched. A missing element or name gives null.
  Element* c = e ? e->find(name) : nullptr;
  if (!c) return nullptr;
  if (Text* t = c->get<Text>()) return t;
  for (size_t i = 0; i < c->childCount(); ++i) {
    if (Text* t = c->child(i)->get<Text>()) return t;
  }
  return nullptr;
}
const DataLetterUpgrade* RecordOf(const std::string& letter) {
  GlobalData* gd = GlobalData::Instance();
  if (!gd || !gd->player) return nullptr;
  auto it = gd->player->letterUpgrades.find(letter);
  // Points into the player's own map, so use it at once and do not keep it: it is only good while
  // that entry exists.
  return it == gd->player->letterUpgrades.end() ? nullptr : &it->second;
}
}  // namespace

void PanelHandlerLetterUpgradeBase::FillScreen(const std::string& letter) {
  const DataLetterUpgrade* record = RecordOf(letter);
  // A letter without a record counts as level 0, so the screen offers level 1.
  const int32_t level = record ? record->level : 0;
  SetText(txtCurrentLetterLevel, std::to_string(level));
  SetText(txtNextLetterLevel, std::to_string(level + 1));
  const auto price = DataLetterUpgrade::LevelUpCost(level);
  // No cost for this level means there is nothing further to buy, and the price field reads MAX.
  SetText(txtUpgradePrice, price ? std::to_string(*price) : "MAX");
  SetText(txtUpgrade, Localization::UPGRADE_LETTER());
  SetText(txtLetterL, letter);
  SetText(txtLetterR, letter);
}

PanelHandlerLetters* PanelHandlerLetters::Instance() { return SingleInstance<PanelHandlerLetters>::Get(); }

void PanelHandlerLetters::Awake() { SingleInstance<PanelHandlerLetters>::Claim(this); }

void PanelHandlerLetters::Start() {
  PanelFader::Start();
  if (panelUpgradeBase) panelUpgradeBase->SetActive(false);
  // Hidden until the bottom bar opens it, unless it was opened before its first frame.
  if (!fadeRequested()) HidePanel();
}

void PanelHandlerLetters::OnDestroy() { SingleInstance<PanelHandlerLetters>::Release(this); }

// With 5 cards and a need of 10 this gives "5/10"; at a level with no card limit it gives "5/MAX".
std::string PanelHandlerLetters::CardsText(int32_t level, int32_t cards) {
  const auto needed = DataLetterUpgrade::MaxCards(level);
  return std::to_string(cards) + "/" + (needed ? std::to_string(*needed) : std::string("MAX"));
}

void PanelHandlerLetters::ShowPanel() {
  if (PanelManager* m = PanelManager::Instance()) m->currentPanel = PanelManager::Panel::Letters;
  // An upgrade view left open last time must not cover the fresh list.
  if (panelUpgradeBase) panelUpgradeBase->SetActive(false);
  InstantiateLetters();
  FadeInPanels();
}

void PanelHandlerLetters::InstantiateLetters() {
  if (!panelLetterGrid || !letterTemplate) return;
  // Entries of an earlier opening go first; hidden at once so that the grid lays out only
  // the new ones this frame.
  for (size_t i = 0; i < panelLetterGrid->childCount(); ++i) {
    Element* old = panelLetterGrid->child(i);
    old->SetActive(false);
    Destroy(old);
  }
  GlobalData* gd = GlobalData::Instance();
  int32_t count = 0;
  if (gd && gd->player) {
    for (const auto& [letter, record] : gd->player->letterUpgrades) {
      Element* entry = Instantiate(letterTemplate, *panelLetterGrid, "Letter_" + letter);
      // Puts the entry behind the old ones still waiting to be destroyed and keeps the map's
      // order.
      entry->SetAsLastSibling();
      entry->rt.localScale = {1, 1};
      // The template may bring its own button; one is added only if it does not.
      Button* b = entry->get<Button>();
      if (!b) b = entry->add<Button>();
      b->onClick.AddListener(
          Bind(this, [l = letter](PanelHandlerLetters* self) { self->OpenLetterUpgradePanel(l); }));
      SetLetter(letter, record.level, record.cards, entry);
      ++count;
    }
  }
  // Sized for scrolling: four entries to a row, each row 110 units.
  const float rows = std::ceil(static_cast<float>(count) * 0.25f);
  panelLetterGrid->rt.setOffsetMin({0, 0});
  panelLetterGrid->rt.setOffsetMax({0, rows * kRowHeight - 10});
  // Set last, since the offsets decide both size and position: this moves the grid back to its
  // start and keeps the height.
  panelLetterGrid->rt.anchoredPosition = {0, 0};
}

void PanelHandlerLetters::SetLetter(const std::string& letter, int32_t level, int32_t cards,
                                    Element* objLetter) {
  SetText(TextUnder(objLetter, "LetterBase"), letter);
  SetText(TextUnder(objLetter, "PanelExp"), CardsText(level, cards));
}

void PanelHandlerLetters::OpenLetterUpgradePanel(const std::string& letter) {
  log::Line("Upgrade panel of: " + letter);
  if (panelUpgradeBase) {
    panelUpgradeBase->SetActive(true);
    // Moved to the end of its siblings so that it is drawn over the letter list.
    panelUpgradeBase->SetAsLastSibling();
  }
  if (upgradeBase) upgradeBase->FillScreen(letter);
}

void PanelHandlerLetters::CloseUpgradeWindow() {
  // Hides only the inner panel; the letter list stays open behind it.
  if (panelUpgradeBase) panelUpgradeBase->SetActive(false);
}

void PanelHandlerLetters::UpgradeLetter(const std::string& letter) {
  log::Line("Letter upgraded: " + letter);
}

}  // namespace lv

// The letters screen of the lobby: one entry per letter of the player's upgrade records (its
// level and the cards collected toward the next one), four to a row, and the upgrade panel that
// a tap on an entry opens with the letter's level and the price of the next one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Prefab.h"
#include "screens/PanelHandler.h"

namespace lv {

class Element;
class Text;

// The content of the upgrade panel.
class PanelHandlerLetterUpgradeBase : public Behaviour {
 public:
  Text* txtCurrentLetterLevel = nullptr;
  Text* txtNextLetterLevel = nullptr;
  Text* txtUpgradePrice = nullptr;
  Text* txtUpgrade = nullptr;
  Text* txtLetterL = nullptr;
  Text* txtLetterR = nullptr;

  // Shows the player's record of `letter`: its level, the next one and that level's price
  // ("MAX" above the last level of the price table).
  void FillScreen(const std::string& letter);
  // The upgrade control: upgrades are not sold yet, so it does nothing.
  void ButtonUpdate() {}
};

class PanelHandlerLetters : public PanelHandler {
 public:
  static PanelHandlerLetters* Instance();

  static constexpr float kRowHeight = 110;  // one row of four entries
  static constexpr int32_t kPerRow = 4;

  Element* panelLetterBase = nullptr;  // the screen's content
  Element* panelLetterGrid = nullptr;  // the entries' grid (the scrolled content)
  Prefab letterTemplate;               // children "LetterBase" and "PanelExp", each with a text
  Element* panelUpgradeBase = nullptr;
  PanelHandlerLetterUpgradeBase* upgradeBase = nullptr;

  // Records the Letters screen as the active one and fades the screen in with a fresh grid.
  void ShowPanel();
  // Replaces the grid's entries with one per upgrade record, in the records' order.
  void InstantiateLetters();
  void SetLetter(const std::string& letter, int32_t level, int32_t cards, Element* objLetter);
  void OpenLetterUpgradePanel(const std::string& letter);
  void CloseUpgradeWindow();
  void UpgradeLetter(const std::string& letter);

  // Text of an entry's card counter: cards + "/" + cards needed at the level ("MAX" beyond
  // the table).
  static std::string CardsText(int32_t level, int32_t cards);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

// Builds the screen under the lobby's screen area (hidden) and returns its controller.
PanelHandlerLetters* BuildPanelHandlerLetters(Element& screens);

}  // namespace lv

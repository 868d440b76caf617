// The letters screen's layout: a scrolled grid of letter entries (four to a row) and, over it,
// the upgrade panel of the tapped letter.
#include "match/PanelHandlerLetters.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"

namespace lv {

using namespace kit;

namespace {

constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};

// One entry: the letter on a tile and the card counter under it.
void LetterEntry(Element& root) {
  MakeButton(root, {.tint = Color{1, 1, 1, 0}, .pressTint = false});  // takes the tap over the whole cell
  Element* tile = Place(root, "LetterBase", Center({0, 12}, {70, 70}));
  Picture(*tile, "tile");
  Caption(*tile, {.size = 40, .style = FontStyle::Bold, .color = kInk});
  Element* exp = Place(root, "PanelExp", Center({0, -38}, {96, 22}));
  Picture(*exp, "pill");
  Caption(*exp, {.size = 15});
}

}  // namespace

PanelHandlerLetters* BuildPanelHandlerLetters(Element& screens) {
  auto* h = AddFadingScreen<PanelHandlerLetters>(screens, "PanelHandlerLetters");
  Element* base = h->panelBase;

  // The grid, scrolled vertically inside the screen; its height follows the entries.
  // The card lies behind the list; the list's clipping view keeps inside the card's white, so
  // that rows scrolled past its edge never show over the rounded corners.
  Picture(*Place(*base, "LettersCard", Fill({20, 20}, {-20, -20})), "panel", {.sliced = true});
  ScrollList list = AddScrollList(*base, "PanelLetterBase", Fill({24, 30}, {-24, -30}), "PanelLetterGrid");
  h->panelLetterBase = list.view;
  h->panelLetterGrid = list.content;
  auto* layout = list.content->add<GridLayoutGroup>();
  layout->cellSize = {100, 100};
  layout->spacing = {6, 10};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = PanelHandlerLetters::kPerRow;
  layout->childAlignment = TextAnchor::UpperCenter;
  layout->padding.top = 10;
  h->letterTemplate = LetterEntry;

  // The upgrade panel of one letter.
  Element* up = Place(*base, "PanelUpgradeBase", Fill());
  Picture(*up, "", {.tint = Color{0, 0, 0, 0.6f}, .hits = true});
  up->add<Button>();  // touches behind the panel go nowhere
  h->panelUpgradeBase = up;
  auto* u = up->add<PanelHandlerLetterUpgradeBase>();
  h->upgradeBase = u;
  Element* card = Place(*up, "Window", Center({0, 0}, {420, 360}));
  Picture(*card, "panel", {.sliced = true});
  // Dark ink on the light card.
  const TextLook level{.size = 22, .color = kInk};
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -110.0f : 110.0f;
    Element* tile = Place(*card, side == 0 ? "TileLeft" : "TileRight", Center({x, 70}, {90, 90}));
    Picture(*tile, "tile");
    Text* letter = Label(*tile, "Letter", Center({0, 0}, {90, 90}),
                         {.size = 52, .style = FontStyle::Bold, .color = kInk});
    Text* levelText = Label(*card, side == 0 ? "txtCurrentLetterLevel" : "txtNextLetterLevel",
                            Center({x, 0}, {90, 30}), level);
    if (side == 0) {
      u->txtLetterL = letter;
      u->txtCurrentLetterLevel = levelText;
    } else {
      u->txtLetterR = letter;
      u->txtNextLetterLevel = levelText;
    }
  }
  Label(*card, "Arrow", Center({0, 70}, {60, 60}), {.size = 40, .color = kInk}, ">");
  Element* price = Place(*card, "Price", Center({0, -50}, {200, 40}));
  Picture(*price, "IconGold", Center({-50, 0}, {30, 30}), "icon_gold");
  u->txtUpgradePrice =
      Label(*price, "txtUpgradePrice", Center({20, 0}, {110, 36}), {.size = 26, .color = kInk});
  Button* upgrade =
      MakeButton(*card, "ButtonUpdate", Center({0, -115}, {240, 56}), {.sprite = "button_primary"},
                 Bind(u, &PanelHandlerLetterUpgradeBase::ButtonUpdate));
  u->txtUpgrade = Label(*upgrade->element(), "Text", Center({0, 0}, {220, 44}), {.size = 22});
  Button* close = MakeButton(*card, "ButtonClose", Center({180, 150}, {48, 48}), {.sprite = "button_round"},
                             Bind(h, &PanelHandlerLetters::CloseUpgradeWindow));
  Picture(*close->element(), "Icon", Center({0, 0}, {26, 26}), "icon_close");
  return h;
}

}  // namespace lv

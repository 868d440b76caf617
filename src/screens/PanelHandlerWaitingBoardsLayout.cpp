// The waiting boards in the lobby: the button under PLAY ("3 Waiting Boards") and the panel it
// opens over the middle of the lobby: title, count, close button and the rows (photo in a
// frame, name or first-move title, duel mark, language flag).
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "screens/PanelHandlerBottomLayout.h"
#include "screens/PanelHandlerTopLayout.h"
#include "screens/PanelHandlerWaitingBoards.h"

namespace lv {

using namespace kit;

namespace {

constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};
constexpr float kBottomInset = 10;  // the panel's lowest edge above the lobby's bottom

// "PanelBack" with "PP"/"Mask"/"ImageProfile", the text, "ImageDuel" and "PanelFlag"/"ImageFlag".
void WaitingBoardRow(Element& row) {
  Place(row, TopStrip(0, 50));
  Element* back = Place(row, "PanelBack", Fill());
  Picture(*back, "rounded_small", {.tint = Color{0.86f, 0.9f, 0.96f, 1}, .sliced = true});
  Element* frame = Place(*back, "PP", Anchored(kLeft, {6, 0}, {42, 42}));
  Picture(*frame, "rounded_small", {.sliced = true});
  Element* mask = Place(*frame, "Mask", Fill({2, 2}, {-2, -2}));
  Picture(*mask, "ImageProfile", Fill(), "avatar_0");
  Label(*back, "Text", Span({0, 0}, {1, 1}, {58, 0}, {-104, 0}),
        {.size = 18, .style = FontStyle::Bold, .color = kInk, .align = TextAnchor::MiddleLeft, .own = true});
  Picture(*back, "ImageDuel", Anchored(kRight, {-62, 0}, {30, 30}), "icon_duel",
          {.tint = Color{0.85f, 0.3f, 0.3f, 1}, .keepAspect = true});
  Element* flag = Place(*back, "PanelFlag", Anchored(kRight, {-10, 0}, {40, 30}));
  Picture(*flag, "ImageFlag", Fill(), "flag_en", {.keepAspect = true});
}

}  // namespace

WaitingBoardsParts BuildWaitingBoards(Element& middle, Element& panelParent) {
  WaitingBoardsParts parts;
  Element* holder = Place(middle, "WaitingBoards", Fill());
  auto* wb = holder->add<PanelHandlerWaitingBoards>();
  parts.controller = wb;

  parts.button = Place(middle, "ButtonWaitingBoards", Center({0, -60}, {300, 52}));
  MakeButton(*parts.button, {.sprite = "button_secondary"},
             Bind(wb, &PanelHandlerWaitingBoards::ButtonClickWaitingBoards));
  Picture(*parts.button, "Icon", Anchored(kLeft, {18, 0}, {28, 28}), "icon_play", {.keepAspect = true});
  wb->textButton = Caption(*parts.button, {.size = 20, .style = FontStyle::Bold}, "", {40, 0}, {-10, 0});
  wb->buttonWaitingBoards = parts.button;

  // Its room reaches down to the lobby's small buttons; it is as tall as its rows in that room.
  Element* panel = Place(panelParent, "PanelWaitingBoards", Fill({10, kBottomInset}, {-10, -300}));
  panel->add<CanvasGroup>();
  // A veil over the whole lobby (the panel's insets undone) that takes the touches meant for
  // what lies under the panel, and fades with it.
  Place(*Dim(*panel, 0.45f)->element(), Fill({-10, -kBottomInset}, {10, 300}));
  Picture(*panel, "Back", Fill(), "panel", {.sliced = true, .hits = true});
  wb->textTitle =
      Label(*panel, "Title", TopStrip(-14, 30), {.size = 24, .style = FontStyle::Bold, .color = kInk});
  wb->textCount =
      Label(*panel, "Count", TopStrip(-44, 22), {.size = 16, .color = Color{0.35f, 0.4f, 0.5f, 1}});
  Element* close = Place(*panel, "ButtonClose", Anchored(kTopRight, {-10, -10}, {44, 44}));
  MakeButton(*close, {.sprite = "button_round"},
             Bind(wb, &PanelHandlerWaitingBoards::ButtonClickCloseWaitingBoards));
  Picture(*close, "Icon", Fill({10, 10}, {-10, -10}), "icon_close", {.keepAspect = true});
  ScrollList list = AddScrollList(*panel, "List", Fill({12, 12}, {-12, -74}));
  wb->content = list.content;
  wb->list = list.view;
  wb->rowTemplate = &WaitingBoardRow;
  wb->panelWaitingBoards = panel;
  parts.panel = panel;
  return parts;
}

void LayWaitingBoardsOverBars(Element& panel, Element& frame) {
  panel.SetParent(&frame, false);
  Place(panel, Fill({10, kBottomInset + layout::kBottomBarHeight}, {-10, -300 - layout::kTopBarHeight}));
  if (Element* dim = panel.find("Dim"))
    Place(*dim, Fill({-10, -kBottomInset - layout::kBottomBarHeight}, {10, 300 + layout::kTopBarHeight}));
}

}  // namespace lv

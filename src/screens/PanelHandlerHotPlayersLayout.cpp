// The hot-player row inside the lobby's hot-player area: the title over a dark band, the row's
// horizontal scroll view (a row per player: photo in a light frame, name below), and on the
// right the join button with the join text over it, which turns into the countdown while the
// player is hot.
#include "platform/engine/Element.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutKit.h"
#include "screens/PanelHandlerHotPlayers.h"

namespace lv {

using namespace kit;

namespace {

constexpr float kTitleHeight = 24;
constexpr float kJoinWidth = 116;

// One row: a button over the whole row; "PP" (the frame) / "Mask" / "ImageProfile" (the photo);
// the name under it. The photo is square and as tall as the row leaves room for.
void HotPlayerRow(Element& row, float width) {
  Place(row, At{{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {width, 0}});
  MakeButton(row, {.tint = Color{1, 1, 1, 0}});
  Element* frame = Place(row, "PP", Span({0.5f, 0.3f}, {0.5f, 1}, {0, 0}, {0, -2}));
  Picture(*frame, "rounded_small", {.tint = Color{1, 1, 1, 0.95f}, .sliced = true});
  auto* fit = frame->add<AspectRatioFitter>();
  fit->aspectMode = AspectRatioFitter::AspectMode::HeightControlsWidth;
  Element* mask = Place(*frame, "Mask", Fill({3, 3}, {-3, -3}));
  Picture(*mask, "ImageProfile", Fill(), "avatar_0", {.keepAspect = false});
  Label(row, "Name", Span({0, 0}, {1, 0.3f}, {2, 0}, {-2, 0}),
        {.size = 13, .style = FontStyle::Bold, .align = TextAnchor::MiddleCenter, .own = true});
}

}  // namespace

HotPlayerRowParts BuildHotPlayerRow(Element& area) {
  HotPlayerRowParts parts;
  Element* holder = Place(area, "HotPlayerList", Fill());
  auto* hot = holder->add<PanelHandlerHotPlayers>();
  hot->area = &area;
  parts.controller = hot;

  parts.title = Label(area, "Title", Span({0, 1}, {1, 1}, {8, -kTitleHeight}, {-kJoinWidth, 0}),
                      {.size = 17, .style = FontStyle::Bold, .align = TextAnchor::MiddleLeft});
  Picture(area, "Band", Fill({0, 0}, {-kJoinWidth - 2, -kTitleHeight}), "panel_dark",
          {.tint = Color{1, 1, 1, 0.55f}, .sliced = true});
  ScrollList list = AddScrollList(area, "Row", Fill({4, 2}, {-kJoinWidth - 6, -kTitleHeight - 2}), "Content",
                                  {.vertical = false, .horizontal = true, .clamped = false});
  Place(*list.content, Fill());
  hot->content = list.content;
  hot->rowTemplate = [hot](Element& row) { HotPlayerRow(row, hot->rowWidth()); };

  // The join column: the button, the text over it (also the countdown), the price under it.
  Element* column = Place(area, "Join", Span({1, 0}, {1, 1}, {-kJoinWidth, 0}, {0, -kTitleHeight}));
  parts.joinButton = Place(*column, "ButtonJoinHotPlayers", Center({0, 10}, {108, 46}));
  MakeButton(*parts.joinButton, {.sprite = "button_gold"},
             Bind(hot, &PanelHandlerHotPlayers::JoinHotPlayers));
  hot->buttonAddMeHot = parts.joinButton;
  // Over the button, inside its inner margin.
  parts.joinText = Label(*column, "TextJoinHotPlayers", Center({0, 10}, {108 - 2 * kButtonInnerMargin.x, 40}),
                         {.size = 18, .style = FontStyle::Bold});
  hot->textAddMeHot = parts.joinText;
  Element* price = Place(*parts.joinButton, "Price", Anchored(kBottom, {0, -22}, {90, 20}));
  Picture(*price, "Icon", Anchored(kLeft, {12, 0}, {18, 18}), "icon_gem", {.keepAspect = true});
  parts.price = Label(*price, "Amount", Fill({34, 0}, {0, 0}), {.size = 15, .align = TextAnchor::MiddleLeft});
  hot->textPrice = parts.price;
  return parts;
}

}  // namespace lv

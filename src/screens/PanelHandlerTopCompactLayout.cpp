/*
 * Builds the top bar as a single low row: a level badge, the experience, and three pills for gold,
 * gems and energy. The texts are handed to a PanelHandlerTop added to the bar, which fills them
 * from the player record. Positions are fixed offsets from the bar's left edge, so widening one
 * box means moving those to its right.
 */
#include "screens/PanelHandlerTopCompactLayout.h"

#include "core/LVColor.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerTop.h"

namespace lv {
namespace {

using namespace kit;

constexpr float kH = layout::kCompactTopBarHeight;

// A dark pill with its icon on the left, `x` from the bar's left edge.
Element* Pill(Element& bar, const char* name, const char* icon, float x, float width) {
  Element* pill = Place(bar, name, Anchored(kLeft, {x, 0}, {width, 34}));
  Picture(*pill, "pill", {.tint = Color(0, 0, 0, 0.28f), .sliced = true});
  Picture(*pill, "Icon", Anchored(kLeft, {-2, 0}, {32, 32}), icon, {.keepAspect = true});
  return pill;
}

}  // namespace

PanelHandlerTop* BuildCompactTopBar(Element& parent) {
  Element* bar = Place(parent, "PanelTop", TopStrip(0, kH));
  Picture(*bar, "bar_top",
          {.tint = LVColor::defaultTheme.BackDark().ToColor(), .sliced = true, .hits = true});
  auto* top = bar->add<PanelHandlerTop>();

  Element* level = Place(*bar, "Level", Anchored(kLeft, {8, 0}, {38, 38}));
  Picture(*level, "circle", {.tint = LVColor::defaultTheme.Main().ToColor()});
  top->level = Caption(*level, {.size = 20, .style = FontStyle::Bold});
  Element* exp = Place(*bar, "Experience", Anchored(kLeft, {50, 0}, {62, 24}));
  top->experience = Caption(*exp, {.size = 13, .color = LVColor::defaultTheme.Lightest().ToColor()});

  // The pills follow each other by hand-set offsets: gold covers 116 to 220, gem 228 to 324 and
  // energy 332 to 472.
  Element* gold = Pill(*bar, "Gold", "icon_gold", 116, 104);
  top->gold = Caption(*gold, {.size = 18, .style = FontStyle::Bold, .align = TextAnchor::MiddleRight}, "",
                      {32, 0}, {-10, 0});
  Element* gem = Pill(*bar, "Gem", "icon_gem", 228, 96);
  top->gem = Caption(*gem, {.size = 18, .style = FontStyle::Bold, .align = TextAnchor::MiddleRight}, "",
                     {32, 0}, {-10, 0});
  Element* energy = Pill(*bar, "Energy", "icon_energy", 332, 140);
  // The number takes 30 to 62, and the remaining time starts at 62 and ends 10 before the right
  // edge; in a 140 unit pill that leaves it 68 units.
  top->energy =
      Label(*energy, "Text", Span({0, 0}, {0, 1}, {30, 0}, {62, 0}), {.size = 18, .style = FontStyle::Bold});
  top->energyRemaining = Label(
      *energy, "Remaining", Fill({62, 0}, {-10, 0}),
      {.size = 15, .color = LVColor::defaultTheme.Lightest().ToColor(), .align = TextAnchor::MiddleRight});
  return top;
}

}  // namespace lv

/*
 * Builds the taller top bar: a level badge with the experience under it, then pills for gold, gems
 * and energy in a row. The texts are made first; a PanelHandlerTop is then added to the bar and
 * given them, and from there on it writes their values. Offsets are measured from the bar's top
 * left corner, with y more negative further down.
 */
#include "screens/PanelHandlerTopLayout.h"

#include "core/LVColor.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerTop.h"

namespace lv {

using namespace kit;

namespace {

// A rounded pill with an icon on its left, `x` from the bar's left edge; returns the pill.
Element* Pill(Element& bar, const char* name, const char* icon, float x, float width) {
  Element* pill = Place(bar, name, Anchored(kTopLeft, {x, -16}, {width, 40}));
  Picture(*pill, "pill", {.tint = Color(0, 0, 0, 0.28f), .sliced = true, .hits = true});
  // Placed by its centre 14 units in, the 36 unit icon reaches from -4 to 32, just short of the
  // gold and gem captions, which start at 34.
  Picture(*pill, "Icon", Anchored(kLeft, {14, 0}, {36, 36}).pivotAt(kCenter), icon, {.keepAspect = true});
  return pill;
}

}  // namespace

PanelHandlerTop* BuildPanelHandlerTop(Element& parent) {
  Element* bar = Place(parent, "PanelTop", TopStrip(0, layout::kTopBarHeight));
  Picture(*bar, "bar_top",
          {.tint = LVColor::defaultTheme.BackDark().ToColor(), .sliced = true, .hits = true});

  const TextLook value{.size = 20, .style = FontStyle::Bold, .align = TextAnchor::MiddleRight};

  // Level badge and the experience under it.
  Element* levelBadge = Place(*bar, "Level", Anchored(kTopLeft, {46, -40}, {60, 60}).pivotAt(kCenter));
  Picture(*levelBadge, "circle", {.tint = LVColor::defaultTheme.Main().ToColor(), .hits = true});
  Text* level = Caption(*levelBadge, {.size = 26, .style = FontStyle::Bold});

  // Hung by its top edge at 74, below the badge, whose 60 units around a centre at 40 end at 70;
  // the box ends at 98, inside the bar's 104.
  Element* expBox = Place(*bar, "Experience", Anchored(kTopLeft, {46, -74}, {84, 24}).pivotAt(kTop));
  Text* experience = Caption(*expBox, {.size = 15});

  Element* gold = Pill(*bar, "Gold", "icon_gold", 96, 112);
  Text* goldText = Caption(*gold, value, "", {34, 0}, {-8, 0});
  Element* gem = Pill(*bar, "Gem", "icon_gem", 218, 104);
  Text* gemText = Caption(*gem, value, "", {34, 0}, {-8, 0});
  Element* energy = Pill(*bar, "Energy", "icon_energy", 332, 136);
  // This text ends at 64, where the remaining time begins; that one gets 136 - 64 - 8 = 64 units.
  Text* energyText = Label(*energy, "Text", Span(kBottomLeft, kTopLeft, {30, 0}, {64, 0}),
                           {.size = 20, .style = FontStyle::Bold});
  Text* remaining = Label(
      *energy, "Remaining", Fill({64, 0}, {-8, 0}),
      {.size = 17, .color = LVColor::defaultTheme.Lightest().ToColor(), .align = TextAnchor::MiddleRight});

  auto* top = bar->add<PanelHandlerTop>();
  top->level = level;
  top->experience = experience;
  top->gold = goldText;
  top->gem = gemText;
  top->energy = energyText;
  top->energyRemaining = remaining;
  return top;
}

}  // namespace lv

#include "screens/PanelHandlerTopLayout.h"

#include "core/LVColor.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerTop.h"

namespace lv {
namespace {

Text* Label(Element& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax,
            float size, FontStyle style, TextAnchor align = TextAnchor::MiddleCenter) {
  Element* e = parent.AddChild(name);
  e->setAnchors(anchorMin, anchorMax);
  e->rt.setOffsetMin(offsetMin);
  e->rt.setOffsetMax(offsetMax);
  auto* t = e->add<Text>("", size, align);
  t->fontStyle = style;
  t->color = LVColor::White.ToColor();
  t->wrap = false;
  return t;
}

// A rounded pill with an icon on its left at (x, y) from the bar's top-left; returns the pill.
Element* Pill(Element& bar, const char* name, const char* icon, float x, float width) {
  Element* pill = bar.AddChild(name);
  pill->setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).setAnchoredPosition({x, -16}).setSizeDelta({width, 40});
  auto* back = pill->add<Image>();
  back->setSprite("pill");
  back->type = Image::Type::Sliced;
  back->color = Color(0, 0, 0, 0.28f);
  Element* iconElement = pill->AddChild("Icon");
  iconElement->setAnchors({0, 0.5f}, {0, 0.5f})
      .setPivot({0.5f, 0.5f})
      .setAnchoredPosition({14, 0})
      .setSizeDelta({36, 36});
  auto* image = iconElement->add<Image>();
  image->setSprite(icon);
  image->preserveAspect = true;
  image->raycastTarget = false;
  return pill;
}

}  // namespace

PanelHandlerTop* BuildPanelHandlerTop(Element& parent) {
  Element* bar = parent.AddChild("PanelTop");
  bar->setAnchors({0, 1}, {1, 1})
      .setPivot({0.5f, 1})
      .setAnchoredPosition({0, 0})
      .setSizeDelta({0, layout::kTopBarHeight});
  auto* back = bar->add<Image>();
  back->setSprite("bar_top");
  back->type = Image::Type::Sliced;
  back->color = LVColor::defaultTheme.BackDark().ToColor();

  // Level badge and the experience under it.
  Element* levelBadge = bar->AddChild("Level");
  levelBadge->setAnchors({0, 1}, {0, 1})
      .setPivot({0.5f, 0.5f})
      .setAnchoredPosition({46, -40})
      .setSizeDelta({60, 60});
  auto* circle = levelBadge->add<Image>();
  circle->setSprite("circle");
  circle->color = LVColor::defaultTheme.Main().ToColor();
  Text* level = Label(*levelBadge, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 26, FontStyle::Bold);

  Element* expBox = bar->AddChild("Experience");
  expBox->setAnchors({0, 1}, {0, 1})
      .setPivot({0.5f, 1})
      .setAnchoredPosition({46, -74})
      .setSizeDelta({84, 24});
  Text* experience = Label(*expBox, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 15, FontStyle::Normal);
  experience->bestFit = true;
  experience->minSize = 10;
  experience->maxSize = 15;

  Element* gold = Pill(*bar, "Gold", "icon_gold", 96, 112);
  Text* goldText =
      Label(*gold, "Text", {0, 0}, {1, 1}, {34, 0}, {-8, 0}, 20, FontStyle::Bold, TextAnchor::MiddleRight);
  Element* gem = Pill(*bar, "Gem", "icon_gem", 218, 104);
  Text* gemText =
      Label(*gem, "Text", {0, 0}, {1, 1}, {34, 0}, {-8, 0}, 20, FontStyle::Bold, TextAnchor::MiddleRight);
  Element* energy = Pill(*bar, "Energy", "icon_energy", 332, 136);
  Text* energyText = Label(*energy, "Text", {0, 0}, {0, 1}, {30, 0}, {64, 0}, 20, FontStyle::Bold);
  Text* remaining = Label(*energy, "Remaining", {0, 0}, {1, 1}, {64, 0}, {-8, 0}, 17, FontStyle::Normal,
                          TextAnchor::MiddleRight);
  remaining->color = LVColor::defaultTheme.Lightest().ToColor();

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

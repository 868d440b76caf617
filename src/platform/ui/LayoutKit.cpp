#include "platform/ui/LayoutKit.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"

namespace lv::kit {

At Center(Vec2 pos, Vec2 size) { return At{kCenter, kCenter, kCenter, pos, size}; }

At Anchored(Vec2 anchor, Vec2 pos, Vec2 size) { return At{anchor, anchor, anchor, pos, size}; }

At Fill(Vec2 offsetMin, Vec2 offsetMax) { return Span({0, 0}, {1, 1}, offsetMin, offsetMax); }

At Span(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
  // With the pivot at the centre, the offsets of the two corners give size and position.
  At a{anchorMin, anchorMax, kCenter, (offsetMin + offsetMax) * 0.5f, offsetMax - offsetMin};
  return a;
}

At TopStrip(float y, float height) { return At{{0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {0, height}}; }

At BottomStrip(float y, float height) { return At{{0, 0}, {1, 0}, {0.5f, 0}, {0, y}, {0, height}}; }

void Place(Element& e, const At& at) {
  e.rt.anchorMin = at.anchorMin;
  e.rt.anchorMax = at.anchorMax;
  e.rt.pivot = at.pivot;
  e.rt.anchoredPosition = at.position;
  e.rt.sizeDelta = at.size;
}

Element* Place(Element& parent, std::string name, const At& at) {
  Element* e = parent.AddChild(std::move(name));
  Place(*e, at);
  return e;
}

Text* Label(Element& e, const TextLook& look, std::string text) {
  Text* t = e.add<Text>(std::move(text), look.size, look.align);
  t->fontStyle = look.style;
  t->color = look.color;
  t->wrap = look.wrap;
  t->bestFit = look.fit;
  t->maxSize = look.size;
  t->minSize = MinTextSize(look.size);
  if (look.own) {
    t->bestFit = true;
    t->minSize = MinOwnWordsSize(look.size);
    t->ellipsis = true;
  }
  return t;
}

Text* Label(Element& parent, std::string name, const At& at, const TextLook& look, std::string text) {
  return Label(*Place(parent, std::move(name), at), look, std::move(text));
}

Text* Caption(Element& e, const TextLook& look, std::string text, Vec2 offsetMin, Vec2 offsetMax) {
  if (e.get<Button>()) {
    offsetMin = {std::max(offsetMin.x, kButtonInnerMargin.x), std::max(offsetMin.y, kButtonInnerMargin.y)};
    offsetMax = {std::min(offsetMax.x, -kButtonInnerMargin.x), std::min(offsetMax.y, -kButtonInnerMargin.y)};
  }
  return Label(e, "Text", Fill(offsetMin, offsetMax), look, std::move(text));
}

Image* Picture(Element& e, std::string_view sprite, const ImageLook& look) {
  Image* image = e.add<Image>();
  if (!sprite.empty()) image->setSprite(std::string(sprite));
  image->color = look.tint;
  if (look.sliced) image->type = Image::Type::Sliced;
  image->preserveAspect = look.keepAspect;
  image->raycastTarget = look.hits;
  image->round = look.round;
  return image;
}

Image* Picture(Element& parent, std::string name, const At& at, std::string_view sprite,
               const ImageLook& look) {
  return Picture(*Place(parent, std::move(name), at), sprite, look);
}

Image* Dim(Element& parent, float alpha, std::string name) {
  return Picture(parent, std::move(name), Fill(), "", {.tint = Color{0, 0, 0, alpha}, .hits = true});
}

Button* MakeButton(Element& e, const ButtonLook& look, std::function<void()> onClick) {
  Picture(e, look.sprite, {.tint = look.tint, .sliced = look.sliced, .hits = true});
  Button* button = e.add<Button>();
  if (look.pressTint) e.add<ButtonTint>();
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

Button* MakeButton(Element& parent, std::string name, const At& at, const ButtonLook& look,
                   std::function<void()> onClick) {
  return MakeButton(*Place(parent, std::move(name), at), look, std::move(onClick));
}

InputField* AddInputField(Element& parent, std::string name, const At& at, const InputLook& look,
                          std::string placeholder) {
  Element* e = Place(parent, std::move(name), at);
  Picture(*e, look.sprite, {.sliced = true, .hits = true});
  auto* field = e->add<InputField>();
  field->characterLimit = look.characterLimit;
  Element* holder = e;
  At inside = Fill({look.inset, 0}, {-look.inset, 0});
  TextLook text = look.text;
  if (look.multiLine) {
    const float v = std::min(look.inset, 10.f);
    holder = Place(*e, "Viewport", Fill({look.inset, v}, {-look.inset, -v}));
    holder->add<Mask>();
    inside = Fill();
    text.wrap = true;
    text.fit = false;
  }
  field->textComponent = Label(*holder, "Text", inside, text);
  TextLook hint = text;
  hint.color = look.placeholderColor;
  hint.style = FontStyle::Italic;
  Text* shown = Label(*holder, "Placeholder", inside, hint, std::move(placeholder));
  field->placeholder = shown->element();
  return field;
}

ScrollList AddScrollList(Element& parent, std::string name, const At& at, std::string contentName,
                         const ScrollLook& look) {
  ScrollList list;
  list.view = Place(parent, std::move(name), at);
  // The view is a hit area: a drag anywhere in it scrolls, also between the rows.
  if (look.background.empty()) {
    Picture(*list.view, "", {.tint = Color{1, 1, 1, 0}, .hits = true});
  } else {
    Picture(*list.view, look.background, {.sliced = true, .hits = true});
  }
  list.view->add<Mask>();
  list.content = Place(*list.view, std::move(contentName), At{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
  list.scroll = list.view->add<ScrollRect>();
  list.scroll->content = list.content;
  list.scroll->vertical = look.vertical;
  list.scroll->horizontal = look.horizontal;
  list.scroll->movementType =
      look.clamped ? ScrollRect::MovementType::Clamped : ScrollRect::MovementType::Elastic;
  return list;
}

Prefab RowTemplate(float height, Prefab fill) {
  return [height, fill = std::move(fill)](Element& root) {
    Place(root, TopStrip(0, height));
    if (fill) fill(root);
  };
}

void SizeToLines(Text& paragraph) {
  Element* e = paragraph.element();
  if (!e) return;
  Engine* engine = Engine::current();
  const float scale = engine ? engine->canvas().scale : 1.f;
  const float view = e->parent() ? e->parent()->size().y : 0;
  e->setSizeDelta({e->rt.sizeDelta.x, std::max(view, paragraph.preferredSize(scale).y)});
  e->setAnchoredPosition({e->rt.anchoredPosition.x, 0});
}

void StackRows(Element& content, float spacing) {
  float y = 0;
  bool first = true;
  for (size_t i = 0; i < content.childCount(); ++i) {
    Element* row = content.child(i);
    if (!row->activeSelf()) continue;
    if (!first) y += spacing;
    first = false;
    const float height = row->size().y;
    Place(*row, TopStrip(-y, height));
    y += height;
  }
  content.SetSizeWithCurrentAnchors(1, y);
}

}  // namespace lv::kit

// LayoutKit: the words every screen layout is written in. A layout says where a child lies
// (an `At` handed to `Place`) and what it shows (a label, a picture, a button, an input field,
// a scroll list, rows made from a template). The builders only make elements and components;
// behaviour stays in the screen's controller, which the layout creates and hands its parts to.
//
//   Element* card = Place(*base, "Card", Center({0, 20}, {440, 560}));
//   Picture(*card, "panel_dark");
//   s->title = Label(*card, "textTitle", Center({0, 245}, {400, 44}), {.size = 30, .style =
//   FontStyle::Bold}); MakeButton(*card, "ButtonNext", Anchored(kBottom, {0, 24}, {220, 56}), {.sprite =
//   "button_primary"},
//              Bind(s, &Screen::Next));
//
// Units are the canvas's layout units (480 wide, y up). Element names are the names the
// automation door's paths use, so a layout keeps them stable.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Element.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Text.h"

namespace lv {

class Button;
class Element;
class Image;
class InputField;
class ScrollRect;

namespace kit {

// Points of a parent's rect, for anchors and pivots.
inline constexpr Vec2 kCenter{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1};
inline constexpr Vec2 kBottom{0.5f, 0};
inline constexpr Vec2 kLeft{0, 0.5f};
inline constexpr Vec2 kRight{1, 0.5f};
inline constexpr Vec2 kTopLeft{0, 1};
inline constexpr Vec2 kTopRight{1, 1};
inline constexpr Vec2 kBottomLeft{0, 0};
inline constexpr Vec2 kBottomRight{1, 0};

// --- where a child lies ------------------------------------------------------------------

// A child's rect in its parent, as the rect transform holds it.
struct At {
  Vec2 anchorMin = kCenter;
  Vec2 anchorMax = kCenter;
  Vec2 pivot = kCenter;
  Vec2 position{};      // of the pivot, from the anchors' reference point
  Vec2 size{100, 100};  // size delta: the size beyond the anchors' rect

  // The same anchors and position with another pivot (the rect moves with the pivot).
  At pivotAt(Vec2 p) const {
    At a = *this;
    a.pivot = p;
    return a;
  }
};

// A box of `size` whose centre is `pos` from the parent's centre.
At Center(Vec2 pos, Vec2 size);
// A box of `size` anchored and pivoted at `anchor` (one of the points above), `pos` from it.
At Anchored(Vec2 anchor, Vec2 pos, Vec2 size);
// The whole parent, its lower-left corner moved by offsetMin and its upper-right by offsetMax
// (an inset is {l, b}, {-r, -t}).
At Fill(Vec2 offsetMin = {}, Vec2 offsetMax = {});
// The part of the parent between two anchor points, corners moved by the offsets.
At Span(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin = {}, Vec2 offsetMax = {});
// A strip of the parent's whole width along its top or bottom edge, `height` tall and `y`
// from the edge (up is positive, so a top strip below the edge has y < 0).
At TopStrip(float y, float height);
At BottomStrip(float y, float height);

// A new child `name` of parent at `at`.
Element* Place(Element& parent, std::string name, const At& at);
// Moves an element (a template's root) to `at`.
void Place(Element& e, const At& at);

// Null-safe setters for the parts a layout may leave out (a screen built in a test or a
// variant without that part).
inline void SetText(Text* t, const std::string& s) {
  if (t) t->text = s;
}
inline void Show(Element* e, bool shown) {
  if (e) e->SetActive(shown);
}

// --- what it shows --------------------------------------------------------------------------

// How far a label may shrink to fit its rect: to half its size, never below the smallest
// legible size. One rule for every screen, so texts of one size shrink alike everywhere.
constexpr float MinTextSize(float size) {
  return size / 2 > kSmallestTextSize ? size / 2 : kSmallestTextSize;
}
// How far a player's own words (names, messages, profile texts) shrink before they are cut
// with "…": a little, so that they stay as legible as the texts around them.
constexpr float MinOwnWordsSize(float size) {
  return size * 0.8f > kSmallestTextSize ? size * 0.8f : kSmallestTextSize;
}
// The room a button's caption keeps free inside the button's edges, on each side.
inline constexpr Vec2 kButtonInnerMargin{10, 4};

struct TextLook {
  float size = 20;
  FontStyle style = FontStyle::Normal;
  Color color = Color::White();
  TextAnchor align = TextAnchor::MiddleCenter;
  bool wrap = false;  // a paragraph, wrapped at the rect's width
  bool fit = true;    // shrinks to fit the rect, down to MinTextSize(size)
  // A player's own words: shrinks to MinOwnWordsSize(size) at most, then is cut with "…"
  // (after its last whole line that fits, when it wraps).
  bool own = false;
};

// A text on e. Rich text stays off: labels show names and chat as written.
Text* Label(Element& e, const TextLook& look, std::string text = {});
Text* Label(Element& parent, std::string name, const At& at, const TextLook& look, std::string text = {});
// The caption of a button or badge: a child "Text" filling e, inset by the offsets; on a
// button, inset by at least kButtonInnerMargin.
Text* Caption(Element& e, const TextLook& look, std::string text = {}, Vec2 offsetMin = {},
              Vec2 offsetMax = {});

struct ImageLook {
  Color tint = Color::White();
  bool sliced = false;      // nine-slice: panels and buttons keep their corners at any size
  bool keepAspect = false;  // fitted inside the rect at the sprite's aspect
  bool hits = false;        // takes touches; off, they go to what lies below
  bool round = false;       // drawn inside the rect's ellipse (player photos)
};

// A sprite on e, by its name in the sprite library; an empty name draws a plain rect of the tint.
Image* Picture(Element& e, std::string_view sprite, const ImageLook& look = {});
Image* Picture(Element& parent, std::string name, const At& at, std::string_view sprite,
               const ImageLook& look = {});
// A child `name` covering the parent in a dark veil that takes every touch meant for what lies
// behind (under an overlay or a popup's card).
Image* Dim(Element& parent, float alpha = 0.6f, std::string name = "Dim");

struct ButtonLook {
  std::string sprite;  // empty: a plain rect of the tint (transparent: an invisible hit area)
  Color tint = Color::White();
  bool sliced = true;
  bool pressTint = true;  // darkens while pressed (ButtonTint)
};

// Makes e a button: its image, the engine's Button and the press tint; `onClick` (optional)
// is its first listener. Deferred work in the listener holds its target weakly (Bind).
Button* MakeButton(Element& e, const ButtonLook& look, std::function<void()> onClick = {});
Button* MakeButton(Element& parent, std::string name, const At& at, const ButtonLook& look,
                   std::function<void()> onClick = {});

// An input field `name` at `at`: a background sprite, the text ("Text") inset by `inset` units on
// the left and right, and a grey placeholder ("Placeholder") shown while empty; one line unless
// `multiLine`.
struct InputLook {
  std::string sprite = "input";
  TextLook text{
      .size = 22, .color = Color{0.13f, 0.16f, 0.22f, 1}, .align = TextAnchor::MiddleLeft, .fit = false};
  Color placeholderColor{0.38f, 0.41f, 0.48f, 1};  // 4.5:1 and more on the white field
  float inset = 16;
  int characterLimit = 0;  // 0: none
  // Several lines: the text wraps inside a clipping viewport ("Viewport", inset on every side),
  // and scrolls while edited so that the caret's line stays in view.
  bool multiLine = false;
};
InputField* AddInputField(Element& parent, std::string name, const At& at, const InputLook& look = {},
                          std::string placeholder = {});

// A scroll view `name` at `at`: the view clips its content and takes the drags (also between
// rows); the content (`contentName`) is anchored to the view's top edge at full width, its
// height set by whoever fills it (StackRows does for rows). Vertical unless asked otherwise;
// clamped at the ends.
struct ScrollList {
  Element* view = nullptr;
  Element* content = nullptr;
  ScrollRect* scroll = nullptr;
};
struct ScrollLook {
  bool vertical = true;
  bool horizontal = false;
  bool clamped = true;     // stops at the ends; off, springs back when pulled past them
  std::string background;  // the view's nine-sliced sprite; empty: the view is invisible
};
ScrollList AddScrollList(Element& parent, std::string name, const At& at, std::string contentName = "Content",
                         const ScrollLook& look = {});

// Makes a paragraph (the content of a scroll list, anchored to the view's top) as tall as its
// lines at its width, and at least as tall as the view, and scrolls it back to its start.
void SizeToLines(Text& paragraph);

// A template for the rows of a list: the root is a full-width row `height` tall at the top of
// its parent, and `fill` builds what it shows (and its controller). Instantiate it under a
// list's content, then StackRows.
Prefab RowTemplate(float height, Prefab fill);
// Lays the active children of `content` out as full-width rows from its top, each as tall as
// its own rect, `spacing` apart, and makes `content` exactly as tall as the rows.
void StackRows(Element& content, float spacing = 0);

}  // namespace kit
}  // namespace lv

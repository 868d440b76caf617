// The board screen the benchmarks draw: 144 board tiles with letters and points, the top bar,
// the 7 rack tiles and the buttons under them, laid out as the game's board screen is. Needs
// the art (art::BuildArt) in the sprite library.
#pragma once

#include <string>

#include "app/art/SpriteFactory.h"
#include "core/LVColor.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lv::bench {

// Converts a palette entry to the engine's float Color channel by channel, alpha included, so
// theme colours can be used wherever an Image or Text takes a Color.
inline Color Theme(LVColor::Color32 c) { return {c.rf(), c.gf(), c.bf(), c.af()}; }

// Places a child by its top-left corner with y counted downwards from the parent's top edge.
// Negative offsets are allowed: the counter icons use {-6, -4} to stick out of their pill.
inline Element* Box(Element& parent, const std::string& name, Vec2 topLeft, Vec2 size) {
  Element* e = parent.AddChild(name);
  // Anchor and pivot share the upper-left corner and y grows upwards here, hence the negated y:
  // {4, 150} becomes the anchored position (4, -150).
  e->setAnchors({0, 1}, {0, 1})
      .setPivot({0, 1})
      .setAnchoredPosition({topLeft.x, -topLeft.y})
      .setSizeDelta(size);
  return e;
}

// The Image is returned so that callers can tint it afterwards, as the board and rack tiles do.
inline Image* Img(Element& e, const std::string& sprite, bool sliced = false) {
  auto* i = e.add<Image>();
  i->setSprite(sprite);
  if (sliced) i->type = Image::Type::Sliced;
  i->raycastTarget = false;
  return i;
}

// The text is added to the element itself, so the element's own rectangle is what the alignment
// works in.
inline Text* Label(Element& e, const std::string& s, float size, Color c, FontStyle st = FontStyle::Bold,
                   TextAnchor a = TextAnchor::MiddleCenter) {
  auto* t = e.add<Text>(s, size, a);
  t->color = c;
  t->fontStyle = st;
  return t;
}

// Takes only the root, so it can be registered as a scene directly or called from another builder
// that adds more elements after it.
inline void BuildBoardScene(Element& root) {
  const auto& theme = LVColor::defaultTheme;
  root.AddChild("Background")->stretch().add<Image>()->setSprite("background");
  const Color ink{0.11f, 0.16f, 0.27f, 1};

  // Top bar: avatar, name, level and the three counters.
  Element* bar = root.AddChild("PanelTop");
  // Anchored to both top corners with a width delta of 0, the bar is as wide as its parent and 96
  // high.
  bar->setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({0, 96});
  Img(*bar, "bar_top", true);
  Img(*Box(*bar, "Avatar", {10, 12}, {64, 64}), "avatar_3");
  Label(*Box(*bar, "Name", {82, 14}, {150, 26}), "Deniz", 18, Color::White(), FontStyle::Bold,
        TextAnchor::MiddleLeft);
  Element* lvl = Box(*bar, "Level", {82, 44}, {70, 26});
  Img(*lvl, "pill", true);
  Label(*lvl, "Lv 12", 13, Theme(theme.Lightest()));
  const char* icons[] = {"icon_gold", "icon_gem", "icon_energy"};
  const char* values[] = {"1250", "48", "7"};
  for (int i = 0; i < 3; ++i) {
    Element* pill = Box(*bar, std::string("Counter") + std::to_string(i), {240.f + i * 80, 28}, {74, 32});
    Img(*pill, "pill", true);
    Img(*Box(*pill, "Icon", {-6, -4}, {40, 40}), icons[i]);
    Label(*Box(*pill, "Value", {30, 0}, {42, 32}), values[i], 14, Color::White());
  }

  // The board: 12 x 12 cells with a bonus picture, a letter tile, the letter and its points.
  Element* frame = Box(root, "BoardGridBase", {4, 150}, {472, 472});
  Img(*frame, "board_frame", true);
  const char* letters = "LETTROVEXWORDGAMEKELIMEOYUNHARFPUANSIRAMAVIKUZEYBATIDOGUGUNEY";
  const char* bonus[] = {"block_1", "block_2L_tr", "block_3L_tr", "block_2W_tr", "block_3W_tr"};
  // Twelve cells of 38 make 456; with the margin of 8 on both sides that fills the frame's 472.
  const float cell = 38;
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 12; ++c) {
      const int k = r * 12 + c;
      Element* tile = Box(*frame, "BT_" + std::to_string(c) + "_" + std::to_string(r),
                          {8 + c * cell, 8 + r * cell}, {cell, cell});
      tile->tag = "BoardTile";
      // Both diagonals get index 3 or 4, other cells 0 to 2, so b stays within the five bonus
      // names. Cell (2, 2) has sum 4 and gets 4; (1, 1) gets 3. Off the diagonals, c = 1, r = 5
      // gives 22, divisible by 11, and so 1 + 1 = 2.
      const int b = (c == r || c + r == 11) ? ((c + r) % 4 == 0 ? 4 : 3)
                                            : ((c * 7 + r * 3) % 11 == 0 ? 1 + (c % 2) : 0);
      Img(*tile, bonus[b]);
      Element* back = tile->AddChild("LetterBack");
      back->stretch({1, 1}, {-1, -1});
      Img(*back, "tile_board")->color = (k % 9 == 0) ? Theme(theme.LettersOpponent()) : Color::White();
      Element* letter = back->AddChild("Letter");
      letter->stretch({0, 2}, {0, 0});
      // Taking one char works because the letters are plain ASCII, and k % 60 stays inside the
      // string. The rack needs whole strings, since letters such as "Ş" take several bytes in
      // UTF-8.
      Label(*letter, std::string(1, letters[k % 60]), 20, ink);
      Element* pts = back->AddChild("Points");
      pts->setAnchors({1, 0}, {1, 0}).setPivot({1, 0}).setAnchoredPosition({-2, 2}).setSizeDelta({16, 12});
      // Points just cycle from 1 to 8 with the cell number and don't depend on the letter.
      Label(*pts, std::to_string(1 + k % 8), 9, ink, FontStyle::Normal, TextAnchor::LowerRight);
    }
  }

  // The rack: seven tiles on a shelf.
  Element* shelf = Box(root, "PanelLetterPlaces", {20, 660}, {440, 76});
  Img(*shelf, "panel_dark", true);
  const char* rack[] = {"K", "İ", "T", "A", "P", "Ç", "Ş"};
  for (int i = 0; i < 7; ++i) {
    // A step of 59 leaves 5 units between tiles 54 wide; the last one ends at 426 of the shelf's
    // 440.
    Element* t = Box(*shelf, "Tile" + std::to_string(i), {18.f + i * 59, 12}, {54, 54});
    t->tag = "PlayerTile";
    Img(*t, "tile")->color = Theme(i == 2 ? theme.Main() : theme.LettersPlayer());
    Element* l = t->AddChild("Letter");
    l->stretch({0, 4}, {0, 0});
    Label(*l, rack[i], 26, i == 2 ? Color::White() : ink);
    Element* p = t->AddChild("Points");
    p->setAnchors({1, 0}, {1, 0}).setPivot({1, 0}).setAnchoredPosition({-6, 8}).setSizeDelta({18, 14});
    Label(*p, std::to_string(1 + i), 11, i == 2 ? Color::White() : ink, FontStyle::Normal,
          TextAnchor::LowerRight);
  }
  // Buttons under the rack.
  Element* send = Box(root, "ButtonSend", {250, 760}, {200, 64});
  Img(*send, "button_primary", true);
  Label(*send, "PAS GEÇ", 22, Color::White());
  Element* change = Box(root, "ButtonRecycle", {30, 760}, {200, 64});
  Img(*change, "button_secondary", true);
  Img(*Box(*change, "Icon", {10, 12}, {36, 36}), "icon_recycle");
  // The title starts at 46, where the icon's box ends (10 + 36), so the two don't overlap.
  Label(*Box(*change, "Title", {46, 0}, {150, 64}), "Harf Değiştir", 17, Color::White());
}

}  // namespace lv::bench

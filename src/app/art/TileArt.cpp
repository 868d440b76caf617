// Tile art: the white rack tile (tinted by the screens), the board tile, the plain cell and the
// four bonus cells in every board language, labelled as that language names them.
#include <map>
#include <string>

#include "app/art/ArtPen.h"
#include "app/art/SpriteFactory.h"

namespace lv::art {

namespace {

// ---- tiles and cells --------------------------------------------------------------------------

// A white, tintable tile with a lip and a soft shadow.
void DrawTile(Pen& p, float size, float radius, bool withShadow) {
  const float m = size * 0.06f, w = size - 2 * m, lip = size * 0.07f;
  if (withShadow) p.shadow(p.rr(m, m + lip, w, w - lip, radius), 0, size * 0.05f, size * 0.06f, Black(0.35f));
  p.fill(p.rr(m, m + lip, w, w - lip, radius), Color::hex(0xC9C2B0));
  p.fill(p.rr(m, m, w, w - lip, radius), p.vert(m, Color::hex(0xFFFFFF), m + w - lip, Color::hex(0xEDE8DC)));
  p.fill(p.rr(m + w * 0.08f, m + w * 0.05f, w * 0.84f, w * 0.36f, radius * 0.8f),
         p.vert(m, White(0.65f), m + w * 0.42f, White(0)));
}

void DrawCell(Pen& p, const Color& c, const std::string& label, float size) {
  const float m = size * 0.04f, w = size - 2 * m, rad = size * 0.16f;
  p.fill(p.rr(m, m + size * 0.03f, w, w - size * 0.03f, rad), c.shade(-0.35f));
  p.fill(p.rr(m, m, w, w - size * 0.04f, rad), p.vert(m, c.shade(0.18f), m + w, c.shade(-0.08f)));
  p.fill(p.rr(m + 1, m + 1, w - 2, w * 0.4f, rad * 0.8f), p.vert(m, White(0.28f), m + w * 0.45f, White(0)));
  if (!label.empty()) {
    const float fs = label.size() > 3 ? size * 0.36f : size * 0.42f;
    p.label(FontStyle::Bold, fs, label, size / 2, size / 2 - size * 0.02f, Color::hex(0xFFFFFF));
  }
}

}  // namespace

std::string BonusLabel(const std::string& key, const std::string& lang) {
  static const std::map<std::string, std::map<std::string, std::string>> labels = {
      {"en", {{"L2", "DL"}, {"L3", "TL"}, {"W2", "DW"}, {"W3", "TW"}}},
      {"tr", {{"L2", "H²"}, {"L3", "H³"}, {"W2", "K²"}, {"W3", "K³"}}},
      {"az", {{"L2", "H²"}, {"L3", "H³"}, {"W2", "S²"}, {"W3", "S³"}}},
      {"fr", {{"L2", "LD"}, {"L3", "LT"}, {"W2", "MD"}, {"W3", "MT"}}},
      {"it", {{"L2", "DL"}, {"L3", "TL"}, {"W2", "DP"}, {"W3", "TP"}}},
  };
  auto l = labels.find(lang);
  if (l == labels.end()) l = labels.find("en");
  auto k = l->second.find(key);
  return k == l->second.end() ? std::string() : k->second;
}

void AddTileArt(Factory& f) {
  const ArtPalette& pal = P();
  // Tiles.
  f.add("tile", 50, 50, [](Pen& p) { DrawTile(p, 50, 9, true); });
  f.add("tile_board", 40, 40, [](Pen& p) { DrawTile(p, 40, 6, false); });
  f.add("tile_shadow", 50, 50, [](Pen& p) { p.shadow(p.rr(4, 6, 42, 42, 9), 0, 0, 4, Black(0.4f)); });
  f.add("block_1", 40, 40, [&](Pen& p) {
    p.fill(p.rr(1.6f, 1.6f, 36.8f, 36.8f, 6), pal.cell);
    p.fill(p.rr(1.6f, 1.6f, 36.8f, 36.8f, 6), p.vert(1.6f, White(0.06f), 38, Black(0.08f)));
    p.stroke(p.rr(1.6f, 1.6f, 36.8f, 36.8f, 6), 1, White(0.07f));
  });
  const std::pair<const char*, Color> bonus[] = {
      {"L2", pal.letter2}, {"L3", pal.letter3}, {"W2", pal.word2}, {"W3", pal.word3}};
  for (const auto& [key, colour] : bonus) {
    const std::string k = key;
    const std::string name = std::string("block_") + k[1] + k[0] + "_";
    for (const auto& lang : kBoardLanguages) {
      const std::string label = BonusLabel(k, lang);
      const Color c = colour;
      f.add(name + lang, 40, 40, [c, label](Pen& p) { DrawCell(p, c, label, 40); });
    }
  }
}

}  // namespace lv::art

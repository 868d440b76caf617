// Icon art: white glyphs that tint well (a faint drop under each), the coloured currencies and
// energy, and the two logos built from the game's letters.
#include <string>

#include "app/art/ArtPen.h"

namespace lv::art {

namespace {

// ---- icons (white glyphs unless coloured by nature) -----------------------------------------

using Glyph = std::function<void(Pen&, const Paint&)>;

// Draws one sword and then its mirror image, both in the same paint.
void GlyphDuel(Pen& p, const Paint& w) {
  // Two crossed swords: hilts at the lower corners, tips at the upper ones.
  for (int side = 0; side < 2; ++side) {
    const float k = side ? -1.f : 1.f;
    // Mirrors x around the centre line when k is -1: 15 becomes 33.
    auto X = [&](float x) { return 24 + k * (x - 24); };
    // The sine and cosine of 45°. The offsets below rely on the blade running exactly diagonally:
    // from (15, 33) to (40, 8) is 25 across and 25 up. Moving just one of these points would skew
    // the sword.
    const float r = 0.7071f;
    const float hx = 15, hy = 33;  // where blade meets guard
    const float tx = 40, ty = 8;   // tip
    const float bw = 2.6f;         // half blade width
    // Five corners: two at the guard, two where the taper begins 4 units before the tip, and the
    // tip itself.
    p.fill(p.poly({X(hx - r * bw), hy - r * bw, X(hx + r * bw), hy + r * bw, X(tx - 4 * r + r * bw),
                   ty + 4 * r + r * bw, X(tx), ty, X(tx - 4 * r - r * bw), ty + 4 * r - r * bw}),
           w);
    p.fill(p.cap(X(hx - 6.5f * r), hy - 6.5f * r, X(hx + 6.5f * r), hy + 6.5f * r, 4.2f), w);  // guard
    // The grip continues the blade's line backwards, away from the tip.
    p.fill(p.cap(X(hx), hy, X(hx - 6), hy + 6, 3.8f), w);                                      // grip
    p.fill(p.circ(X(hx - 7.5f), hy + 7.5f, 3.2f), w);                                          // pommel
  }
}

// `top` is the crown of the head and `k` scales the whole figure. The head ends at 14k and the
// shoulders begin at 17k, so a gap of 3k separates them.
void Person(Pen& p, const Paint& w, float cx, float top, float k) {
  p.fill(p.circ(cx, top + 7 * k, 7 * k), w);
  // The upper half of a circle forms the shoulders; the rounded bar after it has the same width
  // and ends on the same line, which softens the lower corners.
  p.fill(raster::intersect(p.ell(cx, top + 30 * k, 13 * k, 13 * k), p.above(top + 30 * k)), w);
  p.fill(p.rr(cx - 13 * k, top + 24 * k, 26 * k, 6 * k, 2 * k), w);
}

void GlyphFriendship(Pen& p, const Paint& w) {  // a person and a plus: add a friend
  // At this scale the body ends at x 32.65, just short of the plus, which starts at 34.
  Person(p, w, 19, 9, 1.05f);
  p.fill(p.cap(34, 17, 44, 17, 4.2f), w);
  p.fill(p.cap(39, 12, 39, 22, 4.2f), w);
}

void GlyphReward(Pen& p, const Paint& w) {
  Shape box = raster::unite(p.rr(10, 22, 28, 18, 3), p.rr(7, 15, 34, 8, 3));
  // Ribbon and lid seam are cut out rather than painted: the glyph has a single colour, so details
  // must be gaps that show the ground.
  box = raster::subtract(box, p.rr(22, 14, 4, 30, 0));
  box = raster::subtract(box, p.rr(6, 22, 36, 2.5f, 0));
  p.fill(box, w);
  p.fill(raster::subtract(p.ell(18, 11, 6, 4.2f), p.ell(18, 11, 3, 1.6f)), w);
  p.fill(raster::subtract(p.ell(30, 11, 6, 4.2f), p.ell(30, 11, 3, 1.6f)), w);
}

void GlyphWarning(Pen& p, const Paint& w) {
  // `grown` moves the outline outwards by a distance in pixels, hence the factor p.s, and rounds
  // the corners.
  const Shape tri = p.poly({24, 9, 40, 37, 8, 37}).grown(2.5f * p.s);
  // The exclamation mark is a hole in the triangle.
  p.fill(raster::subtract(raster::subtract(tri, p.cap(24, 19, 24, 28, 4.2f)), p.circ(24, 33.5f, 2.4f)), w);
}

void GlyphOther(Pen& p, const Paint& w) {  // a bell
  // A dome, a flaring skirt and a rounded rim are joined into one shape and filled once.
  Shape bell = raster::unite(p.ell(24, 22, 11, 12), p.poly({13, 22, 35, 22, 39, 34, 9, 34}));
  bell = raster::unite(bell, p.cap(8, 34, 40, 34, 4));
  p.fill(bell, w);
  p.fill(p.circ(24, 39.5f, 3.5f), w);
  p.fill(p.circ(24, 9.5f, 2.5f), w);
}

void GlyphRecycle(Pen& p, const Paint& w) {
  // Two arcs of 100°, half a turn apart. Angles run clockwise from the top; 400 means 40° after
  // passing it, so the end stays larger than the start.
  p.fill(p.arc(24, 24, 13, 5, 300, 400), w);
  p.fill(p.arc(24, 24, 13, 5, 120, 220), w);
  // Arrow heads at the ends (40° and 220°).
  auto head = [&](float deg) {
    // The point on the circle at `deg`: for 40° it is about (32.4, 14.0).
    const float a = deg * kPi / 180, x = 24 + 13 * std::sin(a), y = 24 - 13 * std::cos(a);
    const float tx = std::cos(a), ty = std::sin(a);  // clockwise tangent
    const float nx = std::sin(a), ny = -std::cos(a);
    // The tip lies 7 units ahead along the tangent; the base is 1 unit behind the point and
    // extends 7 to either side.
    p.fill(p.poly({x + tx * 7, y + ty * 7, x - tx * 1 + nx * 7, y - ty * 1 + ny * 7, x - tx * 1 - nx * 7,
                   y - ty * 1 - ny * 7}),
           w);
  };
  // These angles must follow the ends of the arcs above.
  head(40);
  head(220);
}

void GlyphZoom(Pen& p, const Paint& w) {
  p.fill(p.ring(21, 21, 11, 4.5f), w);
  // The handle starts 12.7 units from the lens centre, against a ring radius of 11, so the two
  // join.
  p.fill(p.cap(30, 30, 40, 40, 7), w);
  p.fill(p.cap(16, 21, 26, 21, 3.4f), w);
  p.fill(p.cap(21, 16, 21, 26, 3.4f), w);
}

void GlyphHome(Pen& p, const Paint& w) {
  const Shape roof = p.poly({24, 7, 43, 24, 5, 24}).grown(1.2f * p.s);
  const Shape body = p.rr(11, 21, 26, 20, 3);
  // The door is cut after roof and body are joined. It reaches y 42, past the wall's end at 41, so
  // it is open at the bottom.
  p.fill(raster::subtract(raster::unite(roof, body), p.rr(20, 28, 8, 14, 2.5f)), w);
}

// Shared by the on and off glyphs. Its right edge, x 25, is also the centre of the sound waves.
void Speaker(Pen& p, const Paint& w) {
  p.fill(p.poly({8, 18.5f, 15, 18.5f, 25, 10, 25, 38, 15, 29.5f, 8, 29.5f}).grown(1.0f * p.s), w);
}

void GlyphSoundOn(Pen& p, const Paint& w) {
  Speaker(p, w);
  // 90 points right, so both waves are centred on that direction.
  p.fill(p.arc(25, 24, 7, 3.4f, 45, 135), w);
  p.fill(p.arc(25, 24, 14, 3.4f, 40, 140), w);
}

void GlyphSoundOff(Pen& p, const Paint& w) {
  Speaker(p, w);
  p.fill(p.cap(31, 18, 42, 30, 3.6f), w);
  p.fill(p.cap(42, 18, 31, 30, 3.6f), w);
}

void GlyphClose(Pen& p, const Paint& w) {
  p.fill(p.cap(13, 13, 35, 35, 6), w);
  p.fill(p.cap(35, 13, 13, 35, 6), w);
}

void GlyphBack(Pen& p, const Paint& w) {
  // The three strokes share the point (11, 24), where their round ends form the arrow's tip.
  p.fill(p.cap(11, 24, 38, 24, 6), w);
  p.fill(p.cap(11, 24, 22, 13, 6), w);
  p.fill(p.cap(11, 24, 22, 35, 6), w);
}

void GlyphChat(Pen& p, const Paint& w) {
  // The tail starts at y 30, inside the bubble, so the union has no gap.
  Shape bubble = raster::unite(p.rr(6, 9, 36, 25, 10), p.poly({13, 30, 22, 30, 11, 41}));
  bubble = raster::subtract(bubble, p.circ(15, 21.5f, 2.8f));
  bubble = raster::subtract(bubble, p.circ(24, 21.5f, 2.8f));
  bubble = raster::subtract(bubble, p.circ(33, 21.5f, 2.8f));
  p.fill(bubble, w);
}

void GlyphShop(Pen& p, const Paint& w) {
  Shape bag = p.poly({9, 17, 39, 17, 36, 41, 12, 41}).grown(1.5f * p.s);
  p.fill(bag, w);
  // From 270 to 450 is the upper half of the circle: a handle standing on the bag's top edge at y
  // 17.
  p.fill(p.arc(24, 17, 7, 3.2f, 270, 450), w);
}

void GlyphLetters(Pen& p, const Paint& w) {
  Shape t = p.rr(8, 8, 32, 32, 7);
  p.fill(t, w);
  // Goes straight to the raster, so size and position are scaled by hand. The letter keeps its
  // dark colour whatever paint the caller passes.
  p.r.text(Fonts::Get(FontStyle::Bold, static_cast<int>(std::lround(22 * p.s))), "A", 24 * p.s, 24 * p.s,
           Color::hex(0x1C2A44));
}

void GlyphSettings(Pen& p, const Paint& w) {
  Shape gear = p.circ(24, 24, 12);
  // Eight teeth, 45° apart. A tooth covers y 6 to 16 and the disc begins at 12, so they overlap by
  // 4 units.
  for (int i = 0; i < 8; ++i)
    gear = raster::unite(gear, p.rotated(p.rr(21, 6, 6, 10, 1.5f), 24, 24, i * 45.f));
  p.fill(raster::subtract(gear, p.circ(24, 24, 5.5f)), w);
}

void GlyphPlay(Pen& p, const Paint& w) { p.fill(p.poly({16, 10, 38, 24, 16, 38}).grown(2 * p.s), w); }

void IconGold(Pen& p) {
  const Color g = P().gold;
  p.shadow(p.circ(24, 25, 19), 0, 1.5f, 2, Black(0.35f));
  p.fill(p.circ(24, 24, 19), p.vert(5, g.shade(0.2f), 43, Color::hex(0xE08A00)));
  p.fill(p.circ(24, 24, 15), p.vert(9, Color::hex(0xFFB300), 39, g.shade(0.35f)));
  p.stroke(p.circ(24, 24, 15), 1.2f, Color::hex(0xC77800, 200));
  // The same star one unit lower, as a drop under the bright one; `offset` takes pixels.
  p.fill(p.star(24, 24.5f, 9.5f, 4.2f, 5).offset(0, 1.0f * p.s), Color::hex(0xC77800, 160));
  p.fill(p.star(24, 24.5f, 9.5f, 4.2f, 5), Color::hex(0xFFF3C4));
  p.fill(raster::intersect(p.circ(24, 24, 19), p.ell(20, 12, 16, 9)), White(0.25f));
}

void IconGem(Pen& p) {
  const Color c = P().gem;
  const Shape gem = p.poly({15, 9, 33, 9, 43, 19, 24, 41, 5, 19});
  p.shadow(gem, 0, 1.5f, 2, Black(0.35f));
  // The base colour stays visible as the right pavilion, the one facet not painted below. The
  // facets reuse the outline's corners, so a moved corner must be changed in each of them.
  p.fill(gem, c.shade(-0.3f));
  p.fill(p.poly({15, 9, 33, 9, 37, 19, 11, 19}), c.shade(0.35f));  // table
  p.fill(p.poly({5, 19, 11, 19, 24, 41}), c.shade(-0.05f));        // left pavilion
  p.fill(p.poly({11, 19, 37, 19, 24, 41}), c);                     // front pavilion
  p.fill(p.poly({15, 9, 11, 19, 5, 19}), c.shade(0.1f));
  p.fill(p.poly({33, 9, 43, 19, 37, 19}), c.shade(-0.15f));
  p.fill(p.poly({19, 19, 29, 19, 24, 36}), White(0.22f));
  p.fill(p.star(16, 13, 3.2f, 0.9f, 4), White(0.9f));
}

void IconEnergy(Pen& p) {
  const Shape bolt = p.poly({27, 5, 10, 27, 22, 27, 19, 43, 38, 19, 26, 19, 30, 5}).grown(0.8f * p.s);
  p.shadow(bolt, 0, 1.5f, 2, Black(0.35f));
  // A larger bolt under the main one leaves an orange outline 1.2 units wide.
  p.fill(bolt.grown(1.2f * p.s), Color::hex(0xE07B00));
  p.fill(bolt, p.vert(5, Color::hex(0xFFF176), 43, P().energy.shade(-0.1f)));
  p.fill(raster::intersect(bolt, p.above(20)), White(0.25f));
}

}  // namespace

void AddIconArt(Factory& f) {
  // The logo drawings capture this by reference, which holds because `add` runs them at once.
  const ArtPalette& pal = P();
  // Icons: a faint drop under every glyph so that white icons stand out on light ground.
  const std::pair<const char*, Glyph> glyphs[] = {{"duel", GlyphDuel},        {"friendship", GlyphFriendship},
                                                  {"reward", GlyphReward},    {"warning", GlyphWarning},
                                                  {"other", GlyphOther},      {"recycle", GlyphRecycle},
                                                  {"zoom", GlyphZoom},        {"home", GlyphHome},
                                                  {"sound_on", GlyphSoundOn}, {"sound_off", GlyphSoundOff},
                                                  {"close", GlyphClose},      {"back", GlyphBack},
                                                  {"chat", GlyphChat},        {"shop", GlyphShop},
                                                  {"letters", GlyphLetters},  {"settings", GlyphSettings},
                                                  {"play", GlyphPlay}};
  for (const auto& [name, glyph] : glyphs) {
    // A named copy, since C++17 does not let a lambda capture a structured binding.
    const Glyph g = glyph;
    // Draws the glyph twice: in faint black on a raster of its own, laid down 1.2 units lower,
    // then in white on top. The shift is rounded to whole pixels: at 2 pixels per unit, 2.4
    // becomes 2.
    f.add(std::string("icon_") + name, 48, 48, [g](Pen& p) {
      Raster drop(p.r.width(), p.r.height());
      Pen dp{drop, p.s};
      g(dp, Paint(Black(0.22f)));
      p.r.draw(drop, 0, static_cast<int>(std::lround(1.2f * p.s)));
      g(p, Paint(Color::hex(0xFFFFFF)));
    });
  }
  // The coloured icons skip that double pass and cast their own shadows.
  f.add("icon_gold", 48, 48, IconGold);
  f.add("icon_gem", 48, 48, IconGem);
  f.add("icon_energy", 48, 48, IconEnergy);

  // The loading logo: the game's letters on tiles around a ring, fading like a spinner.
  f.add("logo_loading", 120, 120, [&](Pen& p) {
    // The loop below runs to a fixed 9, so the count of letters must match it.
    const std::string letters[] = {"L", "E", "T", "T", "R", "O", "V", "E", "X"};
    p.fill(p.circ(60, 60, 24), p.rad(60, 52, 26, pal.main.shade(0.25f), pal.main.shade(-0.15f)));
    p.fill(p.circ(60, 60, 24), p.vert(36, White(0.3f), 60, White(0)));
    p.label(FontStyle::Bold, 26, "L", 60, 60, Color::hex(0xFFFFFF));
    for (int i = 0; i < 9; ++i) {
      // Tiles sit 40° apart, clockwise from the top: the first is at (60, 17).
      const float a = 2 * kPi * i / 9, x = 60 + 43 * std::sin(a), y = 60 - 43 * std::cos(a);
      // Falls from 1 for the first tile to 0.32 for the last.
      const float alpha = 1.f - i * 0.085f;
      const Shape t = p.rotated(p.rr(x - 10, y - 10, 20, 20, 5), x, y, i * 40.f);
      p.shadow(t, 0, 1, 1.5f, Black(0.3f * alpha));
      p.fill(t, p.vert(y - 10, Color::hex(0xFFFFFF), y + 10, Color::hex(0xEDE8DC)), alpha);
      // Letters stay upright while their tiles turn.
      p.text(FontStyle::Bold, 12, letters[i], x, y, pal.main, alpha);
    }
  });
  f.add("logo_title", 400, 72, [&](Pen& p) {
    const std::string letters[] = {"L", "E", "T", "T", "R", "O", "V", "E", "X"};
    for (int i = 0; i < 9; ++i) {
      // Tiles are 40 wide with gaps of 3. The last one ends at 392, which leaves the same 8 units
      // as on the left. Odd tiles sit 4 units lower than even ones.
      const float x = 8 + i * 43.f, y = 10 + ((i % 2) ? 3.f : -1.f);
      // The tilt repeats every three tiles and the height every two, so the full pattern repeats
      // only after six.
      const float rot = (i % 3 == 0) ? -5.f : ((i % 3 == 1) ? 4.f : -2.f);
      const Shape t = p.rotated(p.rr(x, y, 40, 44, 9), x + 20, y + 22, rot);
      p.shadow(t, 0, 3, 3, Black(0.35f));
      // A darker copy 3 units lower, painted before the face, gives the tile its thickness.
      p.fill(p.rotated(p.rr(x, y + 3, 40, 44, 9), x + 20, y + 22, rot), Color::hex(0xC9C2B0));
      p.fill(t, p.vert(y, Color::hex(0xFFFFFF), y + 44, Color::hex(0xF0EBDD)));
      p.text(FontStyle::Bold, 28, letters[i], x + 20, y + 22, (i % 2) ? pal.backDark : pal.main);
    }
  });
}

}  // namespace lv::art

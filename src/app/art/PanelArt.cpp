// Panel art: nine-slice buttons, panels and bars, the widgets' parts, the full-screen background
// and the plain shapes that screens tint.
#include "app/art/ArtPen.h"

namespace lv::art {

namespace {

// ---- buttons, panels, widgets ------------------------------------------------------------------

void DrawButton(Pen& p, float w, float h, const Color& c, float radius) {
  const float lip = 4;
  p.shadow(p.rr(2, 3, w - 4, h - 5, radius), 0, 2, 3, Black(0.3f));
  p.fill(p.rr(2, 2 + lip, w - 4, h - 5 - lip, radius), c.shade(-0.35f));
  p.fill(p.rr(2, 2, w - 4, h - 5 - lip, radius), p.vert(2, c.shade(0.16f), h - 3 - lip, c.shade(-0.06f)));
  p.fill(p.rr(5, 4, w - 10, (h - lip) * 0.42f, radius * 0.8f),
         p.vert(4, White(0.35f), (h - lip) * 0.5f, White(0)));
}

}  // namespace

void AddPanelArt(Factory& f) {
  const ArtPalette& pal = P();
  // Buttons (nine-slice).
  f.add(
      "button_primary", 64, 64, [&](Pen& p) { DrawButton(p, 64, 64, pal.main, 18); }, 22, 24);
  f.add(
      "button_secondary", 64, 64, [&](Pen& p) { DrawButton(p, 64, 64, pal.secondary, 18); }, 22, 24);
  f.add(
      "button_dark", 64, 64, [&](Pen& p) { DrawButton(p, 64, 64, pal.backDark, 18); }, 22, 24);
  f.add(
      "button_light", 64, 64, [&](Pen& p) { DrawButton(p, 64, 64, pal.buttonLight, 18); }, 22, 24);
  f.add(
      "button_gold", 64, 64, [&](Pen& p) { DrawButton(p, 64, 64, pal.buttonGold, 18); }, 22, 24);
  f.add("button_round", 56, 56, [&](Pen& p) {
    p.shadow(p.circ(28, 29, 25), 0, 2, 3, Black(0.35f));
    p.fill(p.circ(28, 30, 25), pal.main.shade(-0.35f));
    p.fill(p.circ(28, 27, 25), p.vert(2, pal.main.shade(0.2f), 52, pal.main.shade(-0.08f)));
    p.fill(p.ell(28, 15, 17, 9), p.vert(6, White(0.35f), 24, White(0)));
  });

  // Panels and bars (nine-slice).
  f.add(
      "panel", 96, 96,
      [&](Pen& p) {
        p.shadow(p.rr(6, 8, 84, 82, 20), 0, 3, 6, Black(0.35f));
        p.fill(p.rr(6, 6, 84, 82, 20), p.vert(6, pal.card, 88, pal.cardFoot));
      },
      30);
  f.add(
      "panel_dark", 96, 96,
      [&](Pen& p) {
        p.fill(p.rr(2, 2, 92, 92, 18), pal.night.withAlpha(0.72f));
        p.stroke(p.rr(2, 2, 92, 92, 18), 1.2f, White(0.1f));
      },
      24);
  f.add(
      "panel_shadow", 96, 96, [](Pen& p) { p.shadow(p.rr(16, 18, 64, 64, 16), 0, 0, 12, Black(0.45f)); }, 40);
  f.add(
      "board_frame", 96, 96,
      [&](Pen& p) {
        p.shadow(p.rr(4, 6, 88, 86, 16), 0, 3, 5, Black(0.45f));
        p.fill(p.rr(4, 4, 88, 86, 16), p.vert(4, pal.board.shade(0.08f), 90, pal.board.shade(-0.12f)));
        p.stroke(p.rr(4, 4, 88, 86, 16), 1.5f, White(0.08f));
      },
      24);
  f.add(
      "bar_top", 96, 96,
      [&](Pen& p) {
        p.shadow(p.rr(0, -30, 96, 120, 26), 0, 3, 6, Black(0.4f));
        p.fill(p.rr(0, -30, 96, 120, 26),
               p.vert(0, pal.backDark.shade(0.12f), 90, pal.backDark.shade(-0.1f)));
        p.fill(p.rr(0, 86, 96, 4, 0), White(0.0f));
      },
      30);
  f.add(
      "bar_bottom", 96, 96,
      [&](Pen& p) {
        p.shadow(p.rr(0, 6, 96, 130, 26), 0, -2, 6, Black(0.4f));
        p.fill(p.rr(0, 6, 96, 130, 26), p.vert(6, Color::hex(0xFFFFFF), 96, Color::hex(0xE9EEF5)));
      },
      32);
  f.add(
      "pill", 48, 32,
      [](Pen& p) {
        p.fill(p.rr(1, 2, 46, 28, 14), Black(0.28f));
        p.fill(p.rr(1, 1, 46, 28, 14), Color::hex(0x0E2238, 150));
        p.stroke(p.rr(1, 1, 46, 28, 14), 1, White(0.12f));
      },
      15);
  f.add(
      "badge", 28, 28,
      [&](Pen& p) {
        p.shadow(p.circ(14, 14.5f, 12), 0, 1, 1.5f, Black(0.35f));
        p.fill(p.circ(14, 14, 12.5f), Color::hex(0xFFFFFF));
        p.fill(p.circ(14, 14, 10.5f), p.vert(3, pal.danger.shade(0.15f), 25, pal.danger.shade(-0.15f)));
      },
      13);
  f.add(
      "input", 64, 48,
      [](Pen& p) {
        p.fill(p.rr(2, 2, 60, 44, 12), Color::hex(0xFFFFFF));
        p.fill(p.rr(2, 2, 60, 10, 12), p.vert(2, Black(0.06f), 12, Black(0)));
        p.stroke(p.rr(2, 2, 60, 44, 12), 1.5f, Color::hex(0xC9D3E0));
      },
      16);
  f.add("toggle_on", 56, 32, [](Pen& p) {
    p.fill(p.rr(2, 2, 52, 28, 14), Color::hex(0x3DD68C));
    p.shadow(p.circ(40, 17, 11), 0, 1, 2, Black(0.3f));
    p.fill(p.circ(40, 16, 11), Color::hex(0xFFFFFF));
  });
  f.add("toggle_off", 56, 32, [](Pen& p) {
    p.fill(p.rr(2, 2, 52, 28, 14), Color::hex(0xB8C2D0));
    p.shadow(p.circ(16, 17, 11), 0, 1, 2, Black(0.3f));
    p.fill(p.circ(16, 16, 11), Color::hex(0xFFFFFF));
  });
  f.add("check_on", 32, 32, [&](Pen& p) {
    p.fill(p.circ(16, 16, 14), p.vert(2, pal.main.shade(0.15f), 30, pal.main.shade(-0.1f)));
    p.fill(p.cap(9.5f, 16.5f, 14, 21, 3.4f), Color::hex(0xFFFFFF));
    p.fill(p.cap(14, 21, 23, 11.5f, 3.4f), Color::hex(0xFFFFFF));
  });
  f.add("check_off", 32, 32, [](Pen& p) { p.fill(p.ring(16, 16, 12.5f, 2.5f), Color::hex(0xB8C2D0)); });
  f.add(
      "scroll_handle", 12, 48, [](Pen& p) { p.fill(p.rr(3, 2, 6, 44, 3), White(0.45f)); }, 5);
  f.add("points_badge", 24, 24, [&](Pen& p) {
    p.shadow(p.circ(12, 12.5f, 10), 0, 1, 1.5f, Black(0.35f));
    p.fill(p.circ(12, 12, 10), p.vert(2, pal.main.shade(0.2f), 22, pal.main.shade(-0.1f)));
    p.stroke(p.circ(12, 12, 10), 1.4f, Color::hex(0xFFFFFF));
  });
  f.add(
      "progress_back", 48, 16, [](Pen& p) { p.fill(p.rr(1, 1, 46, 14, 7), Color::hex(0x0E2238, 170)); }, 8);
  f.add(
      "progress_fill", 48, 16,
      [&](Pen& p) {
        p.fill(p.rr(1, 1, 46, 14, 7), p.vert(1, pal.backLight.shade(0.2f), 15, Color::hex(0x2FBF9A)));
        p.fill(p.rr(3, 2, 42, 5, 3), White(0.35f));
      },
      8);
  f.add("glow", 64, 64,
        [](Pen& p) { p.fill(p.circ(32, 32, 32), p.rad(32, 32, 32, White(0.55f), White(0))); });

  // The full-screen background at low density: it is a soft gradient with faint shapes.
  {
    Factory low{std::min(f.s, 0.75f)};
    low.add("background", 480, 800, [&](Pen& p) {
      p.fill(p.rr(0, 0, 480, 800, 0), p.vert(0, pal.backDark.shade(0.08f), 800, pal.night.shade(-0.25f)));
      p.fill(p.circ(420, 90, 260),
             p.rad(420, 90, 260, pal.backLight.withAlpha(0.22f), pal.backLight.withAlpha(0)));
      p.fill(p.circ(40, 760, 300), p.rad(40, 760, 300, pal.main.withAlpha(0.16f), pal.main.withAlpha(0)));
      const float tiles[][3] = {{60, 120, -12}, {390, 300, 18}, {90, 520, 8}, {400, 640, -20}, {250, 60, 30}};
      for (const auto& t : tiles)
        p.fill(p.rotated(p.rr(t[0] - 28, t[1] - 28, 56, 56, 12), t[0], t[1], t[2]), White(0.045f));
    });
    f.made += low.made;
  }
  // Plain shapes for tinted rectangles, circles and rounded boxes.
  f.add("white", 4, 4, [](Pen& p) { p.r.clear(Color::hex(0xFFFFFF)); });
  f.add("circle", 64, 64, [](Pen& p) { p.fill(p.circ(32, 32, 31.5f), Color::hex(0xFFFFFF)); });
  f.add(
      "rounded", 48, 48, [](Pen& p) { p.fill(p.rr(0, 0, 48, 48, 16), Color::hex(0xFFFFFF)); }, 17);
  f.add(
      "rounded_small", 24, 24, [](Pen& p) { p.fill(p.rr(0, 0, 24, 24, 6), Color::hex(0xFFFFFF)); }, 7);
}

}  // namespace lv::art

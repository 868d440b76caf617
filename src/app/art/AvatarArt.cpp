// Avatar art: ten faces of different colours, hair and glasses, for players without a photo.
#include "app/art/ArtPen.h"

namespace lv::art {

namespace {

// ---- avatars ---------------------------------------------------------------------------------

struct AvatarLook {
  // Colours are 0xRRGGBB. `hairStyle` picks a case in DrawAvatar; a value outside 0 to 8 gets the
  // mohawk.
  unsigned bg, shirt, skin, hair;
  int hairStyle;
  bool glasses;
};

// Paints back to front, so the order of the fills decides what hides what. Coordinates are fixed
// for a 96 by 96 canvas.
void DrawAvatar(Pen& p, const AvatarLook& a) {
  const float S = 96, c = 48;
  // Radius 45 around 48 leaves a 3-unit margin, where the shadow shows. Whatever could reach past
  // the badge is intersected with this circle.
  const Shape clip = p.circ(c, c, 45);
  p.shadow(p.circ(c, c + 1.5f, 45), 0, 1.5f, 2.5f, Black(0.35f));
  const Color bg = Color::hex(a.bg);
  p.fill(clip, p.rad(c, c * 0.7f, 60, bg.shade(0.25f), bg.shade(-0.2f)));
  // Soft rays behind the figure.
  for (int i = 0; i < 6; ++i)
    p.fill(Clip(p.rotated(p.poly({c - 6, c, c + 6, c, c + 16, -20, c - 16, -20}), c, c, i * 60.f + 15), clip),
           White(0.06f));
  const Color skin = Color::hex(a.skin), hair = Color::hex(a.hair), shirt = Color::hex(a.shirt);
  if (a.hairStyle == 1 || a.hairStyle == 7)  // long hair falls behind the shoulders
    p.fill(Clip(p.ell(c, 54, 25, 30), clip), hair.shade(-0.1f));
  // The ponytail hangs on the right and is painted here so that the shoulders cover part of it.
  if (a.hairStyle == 7) p.fill(Clip(p.cap(c + 18, 40, c + 28, 72, 11), clip), hair.shade(-0.1f));
  // Shoulders and neck.
  p.fill(Clip(p.ell(c, S + 8, 36, 34), clip), p.vert(70, shirt.shade(0.15f), S, shirt.shade(-0.15f)));
  // The neck spans y 56 to 72: it overlaps the shoulders, whose top is at 70, and the head,
  // painted later, covers its upper end down to the chin at 65.
  p.fill(Clip(p.rr(c - 7, 56, 14, 16, 5), clip), skin.shade(-0.15f));
  // The collar opening: the part of the shoulders within 10 units of (48, 72), in skin colour.
  p.fill(Clip(raster::intersect(p.ell(c, S + 8, 36, 34), p.circ(c, 72, 10)), clip), skin.shade(-0.12f));
  // Head.
  p.fill(p.circ(c - 19.5f, 46, 4), skin.shade(-0.05f));
  p.fill(p.circ(c + 19.5f, 46, 4), skin.shade(-0.05f));
  // Painted after the ears, so the head hides their inner halves.
  p.fill(p.ell(c, 44, 19, 21), p.vert(24, skin.shade(0.08f), 64, skin.shade(-0.06f)));
  // Hair.
  const Shape cap = raster::intersect(p.ell(c, 41, 21, 22.5f), p.above(38));
  // `cap` is the hair shared by several styles. It runs from y 18.5 to 38, which keeps it clear of
  // the eyes at 46.
  switch (a.hairStyle) {
    case 0:  // short
      p.fill(cap, hair);
      p.fill(p.ell(c - 8, 30, 12, 6), hair);
      break;
    case 1:  // long
      p.fill(cap, hair);
      p.fill(p.cap(c - 18, 36, c - 19, 60, 7), hair);
      p.fill(p.cap(c + 18, 36, c + 19, 60, 7), hair);
      break;
    case 2:  // bun
      p.fill(p.circ(c, 17, 9), hair);
      p.fill(cap, hair);
      break;
    case 3:  // spiky
      // The star reaches down to y 50; cutting it at 33 keeps the lower spikes off the face.
      p.fill(raster::unite(cap, raster::intersect(p.star(c, 30, 20, 11, 9, 0.2f), p.above(33))), hair);
      break;
    case 4:  // bald with a beard
      p.fill(raster::intersect(p.ell(c, 46, 20, 22), p.below(48)), hair);
      // Reopens skin within the beard, where the mouth is drawn later.
      p.fill(p.ell(c, 54, 7, 4), skin.shade(-0.05f));
      p.fill(raster::intersect(p.ell(c, 41, 21, 22.5f), p.above(30)), hair.withAlpha(0.35f));
      break;
    case 5:  // curly
      for (int i = 0; i < 9; ++i) {
        // Nine curls, 25.2° apart, from 171° to 372.6°. As y grows downwards, the angles between
        // 180° and 360° lie over the top of the head.
        const float ang = kPi * (0.95f + i * 0.14f);
        p.fill(p.circ(c + 19 * std::cos(ang), 40 + 19 * std::sin(ang), 7.5f), hair);
      }
      p.fill(cap, hair);
      break;
    case 6:  // side part
      p.fill(cap, hair);
      p.fill(p.poly({c - 21, 40, c - 4, 24, c + 22, 30, c + 21, 38, c + 4, 32}), hair);
      break;
    case 7:  // ponytail
      // The tail is already painted, behind the shoulders.
      p.fill(cap, hair);
      break;
    case 8: {  // beanie
      // The hat takes the shirt's colour; this style does not use `hair`.
      const Color hat = shirt.shade(0.3f);
      p.fill(raster::intersect(p.ell(c, 40, 22, 24), p.above(34)), hat);
      p.fill(p.rr(c - 22, 30, 44, 8, 4), hat.shade(-0.15f));
      p.fill(p.circ(c, 15, 5.5f), White(1));
      break;
    }
    default:  // mohawk
      p.fill(p.cap(c, 14, c, 34, 10), hair);
      p.fill(raster::intersect(cap, p.above(30)), hair.withAlpha(0.5f));
      break;
  }
  // Face.
  const Color ink = Color::hex(0x2B2233);
  p.fill(p.circ(c - 7, 46, 2.4f), ink);
  p.fill(p.circ(c + 7, 46, 2.4f), ink);
  p.fill(p.circ(c - 6.2f, 45.2f, 0.8f), White(0.9f));
  p.fill(p.circ(c + 7.8f, 45.2f, 0.8f), White(0.9f));
  // Arc angles run clockwise from the top, so 120 to 240 is centred on the bottom and gives a
  // smile.
  p.fill(p.arc(c, 50, 7, 2.2f, 120, 240), ink);
  p.fill(p.circ(c - 12, 52, 3.5f), Color::hex(0xFF6F91, 70));
  p.fill(p.circ(c + 12, 52, 3.5f), Color::hex(0xFF6F91, 70));
  if (a.glasses) {
    p.fill(p.ring(c - 7, 46, 5, 1.6f), ink);
    p.fill(p.ring(c + 7, 46, 5, 1.6f), ink);
    // The bridge fills the 4-unit gap between the rings, from c - 2 to c + 2.
    p.fill(p.cap(c - 2, 45.5f, c + 2, 45.5f, 1.4f), ink);
  }
  // The gloss goes last, over the whole figure, and fades out at y 40.
  p.fill(raster::intersect(clip, p.ell(c, 20, 44, 26)), p.vert(0, White(0.14f), 40, White(0)));
}

}  // namespace

void AddAvatarArt(Factory& f) {
  // Avatars.
  const AvatarLook looks[10] = {
      {0x5B8DEF, 0xF2C14E, 0xF6D2B8, 0x3B2A20, 0, false}, {0xF25F8B, 0x2E86AB, 0xE8B894, 0x6B3E26, 1, false},
      {0x3DD68C, 0x7B4FD6, 0xC68B62, 0x1E1A1A, 2, true},  {0xFF9F43, 0x27AE60, 0xF3C9A7, 0xD4A017, 3, false},
      {0x8E6CEF, 0xE74C3C, 0xA86B4B, 0x2D1B12, 4, false}, {0x26C6DA, 0xFF6F61, 0x8D5A3B, 0x121212, 5, false},
      {0xFFC83D, 0x34495E, 0xF8DCC6, 0xA0522D, 6, true},  {0xEF5DA8, 0x1ABC9C, 0xEBC09C, 0xB33A3A, 7, false},
      {0x4FC3A1, 0x3F51B5, 0xD9A27E, 0x4A3426, 8, false}, {0xF2705C, 0x2C3E50, 0xFAD9C1, 0x6A1B9A, 9, true},
  };
  for (int i = 0; i < 10; ++i) {
    const AvatarLook look = looks[i];
    // The size must stay 96, as DrawAvatar's coordinates assume it.
    f.add("avatar_" + std::to_string(i), 96, 96, [look](Pen& p) { DrawAvatar(p, look); });
  }
}

}  // namespace lv::art

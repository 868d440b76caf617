/*
 * Draws a sprite or a plain colour over an element's screen quad. OnRender leaves early when
 * nothing would show, combines the colours into one tint and then picks the drawing call from the
 * type and flags, without changing the image's own fields.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/engine/Element.h"
#include "platform/render/SdlRenderContext.h"
#include "platform/ui/Mask.h"

namespace lv {

void Image::setSprite(const std::string& name) { sprite = SpriteLibrary::Instance().Get(name); }

void Image::OnRender(RenderContext& base, const RenderState& st) {
  // The sprite calls belong to the SDL context, so with any other context nothing is drawn.
  auto* ctx = dynamic_cast<SdlRenderContext*>(&base);
  if (!ctx || !element()) return;
  if (auto* mask = get<Mask>(); mask && !mask->showMaskGraphic) return;
  Color tint{color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b,
             color.a * stateTint.a * st.alpha};
  if (tint.a <= 0.002f) return;
  ScreenQuad q = ctx->quadOf(*element());
  if (!sprite) {
    ctx->fillQuad(q, tint);
    return;
  }
  // Tested before preserveAspect, which therefore has no effect on a round image.
  if (round && type == Type::Simple) {
    ctx->drawSpriteRound(*sprite, q, tint);
    return;
  }
  // A square sprite in a 200 by 100 rect first gets a height of 200, is cut back to 100 by 100 and
  // starts 50 from the left. Only an unrotated quad can be rebuilt from a rect like this.
  if (preserveAspect && type != Type::Sliced && sprite->height() > 0 && q.axisAligned) {
    // Largest rect of the sprite's aspect inside the element's, centred on the pivot's rect.
    const SDL_FRect r = q.rect();
    const float aspect = sprite->width() / sprite->height();
    float w = r.w, h = r.w / aspect;
    if (h > r.h) {
      h = r.h;
      w = r.h * aspect;
    }
    const float x = r.x + (r.w - w) / 2, y = r.y + (r.h - h) / 2;
    q.tl = {x, y};
    q.tr = {x + w, y};
    q.br = {x + w, y + h};
    q.bl = {x, y + h};
  }
  switch (type) {
    case Type::Simple:
      ctx->drawSprite(*sprite, q, tint, false);
      break;
    case Type::Sliced:
      // The scale is the inverse of the multiplier, so 2 halves the corners; the lower bound
      // avoids dividing by zero.
      ctx->drawSprite(*sprite, q, tint, true, 1.f / std::max(0.01f, pixelsPerUnitMultiplier));
      break;
    case Type::Filled: {
      const float f = std::clamp(fillAmount, 0.f, 1.f);
      if (f <= 0) break;
      const bool reversed = fillOrigin == FillOrigin::Right;  // same value as Top
      // At 0.25, filling from the left keeps 0 to 0.25 of the width, and from the right 0.75 to 1.
      if (fillMethod == FillMethod::Horizontal) {
        if (reversed)
          ctx->drawSpritePart(*sprite, q, tint, 1 - f, 0, 1, 1);
        else
          ctx->drawSpritePart(*sprite, q, tint, 0, 0, f, 1);
      } else if (fillMethod == FillMethod::Vertical) {
        // Screen v grows downwards: filling from the bottom keeps the lower part.
        if (reversed)
          ctx->drawSpritePart(*sprite, q, tint, 0, 0, 1, f);
        else
          ctx->drawSpritePart(*sprite, q, tint, 0, 1 - f, 1, 1);
      } else {
        // fillOrigin plays no part in a radial fill.
        ctx->drawSpriteRadial(*sprite, q, tint, f, fillClockwise);
      }
      break;
    }
  }
}

}  // namespace lv

// A small software rasteriser for art drawn by code at start-up: anti-aliased shapes given as
// signed distance functions, solid and gradient paints, soft shadows and text, composited in
// premultiplied floating point and handed over as an SDL surface.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

struct _TTF_Font;

namespace lv::raster {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;  // straight (not premultiplied), 0..1

  static Color rgb(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
  static Color hex(unsigned v, int a = 255) {
    return rgb(static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255),
               a);
  }
  Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Mixes towards white (t > 0) or black (t < 0).
  Color shade(float t) const;
  static Color lerp(const Color& a, const Color& b, float t);
};

// A shape: signed distance in pixels (negative inside) plus the box where it can be inside.
struct Shape {
  std::function<float(float, float)> sdf;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds

  float operator()(float x, float y) const { return sdf(x, y); }
  Shape grown(float d) const;  // outline grown (d > 0) or shrunk
  Shape offset(float dx, float dy) const;
};

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape roundedRect(float x, float y, float w, float h, float radius);
Shape capsule(float x0, float y0, float x1, float y1, float width);  // a thick line with round ends
Shape polygon(std::vector<float> xy);                                // x0,y0,x1,y1,... any winding
Shape star(float cx, float cy, float outer, float inner, int points, float rotation = 0);
Shape ring(float cx, float cy, float r, float width);
Shape arc(float cx, float cy, float r, float width, float fromDeg, float toDeg);  // clockwise from 12 o'clock
Shape unite(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);

struct Paint {
  enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
  Color c0, c1;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // linear: from (x0,y0) to (x1,y1); radial: centre (x0,y0), radius x1

  Paint() = default;
  Paint(const Color& c) : c0(c), c1(c) {}  // NOLINT: a colour is a solid paint
  static Paint linear(float x0, float y0, const Color& a, float x1, float y1, const Color& b);
  static Paint vertical(float y0, const Color& top, float y1, const Color& bottom) {
    return linear(0, y0, top, 0, y1, bottom);
  }
  static Paint radial(float cx, float cy, float r, const Color& inner, const Color& outer);
  Color at(float x, float y) const;
};

class Raster {
 public:
  Raster(int width, int height);

  int width() const { return w_; }
  int height() const { return h_; }

  void clear(const Color& c = {0, 0, 0, 0});
  void fill(const Shape& shape, const Paint& paint, float opacity = 1.f);
  // A soft shadow of the shape: blur is the width of the soft edge in pixels.
  void shadow(const Shape& shape, float dx, float dy, float blur, const Color& color);
  // A stroke of the outline, centred on the edge.
  void stroke(const Shape& shape, float width, const Paint& paint, float opacity = 1.f);
  // UTF-8 text centred on (cx, cy), using the font's own size.
  void text(_TTF_Font* font, const std::string& utf8, float cx, float cy, const Paint& paint,
            float opacity = 1.f);
  // Another raster drawn with its top-left corner at (x, y).
  void draw(const Raster& other, int x, int y, float opacity = 1.f);

  Color pixel(int x, int y) const;  // straight alpha
  // A new 32-bit RGBA surface (straight alpha) the caller owns.
  SDL_Surface* toSurface() const;
  // Writes the raster as a PNG file; false when the file cannot be written.
  bool savePng(const std::string& path) const;

 private:
  void blend(int x, int y, const Color& c, float coverage);

  int w_, h_;
  std::vector<float> px_;  // premultiplied RGBA
};

}  // namespace lv::raster

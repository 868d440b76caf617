// The palette of colours the code sets at run time. One theme today, reached through an
// interface so another could replace it.
#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace lv {

class LVColor {
 public:
  struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
    // Channels as 0..1 floats, the drawing system's form.
    float rf() const { return r / 255.0f; }
    float gf() const { return g / 255.0f; }
    float bf() const { return b / 255.0f; }
    float af() const { return a / 255.0f; }
    Color ToColor() const { return {rf(), gf(), bf(), af()}; }
  };

  class Theme {
   public:
    virtual ~Theme() = default;
    virtual Color32 Lightest() const = 0;
    virtual Color32 BackLight() const = 0;
    virtual Color32 BackDark() const = 0;
    virtual Color32 Main() const = 0;
    virtual Color32 LettersOpponent() const = 0;
    virtual Color32 LettersPlayer() const = 0;
  };

  class DefaultTheme final : public Theme {
   public:
    Color32 Lightest() const override { return {224, 247, 173, 255}; }
    Color32 BackLight() const override { return {133, 224, 200, 255}; }
    Color32 BackDark() const override { return {38, 83, 128, 255}; }
    Color32 Main() const override { return {242, 0, 97, 255}; }
    Color32 LettersOpponent() const override { return {255, 220, 180, 255}; }
    Color32 LettersPlayer() const override { return {255, 255, 180, 255}; }
  };

  static inline const DefaultTheme defaultThemeInstance{};
  static inline const Theme& defaultTheme = defaultThemeInstance;
  static constexpr Color32 White{255, 255, 255, 255};
};

}  // namespace lv

// The palette of colours the code sets at run time. One theme today, reached through an
// interface so another could replace it.
#pragma once

#include <cstdint>
#include <span>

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

  // The interface's colours around the theme: the grounds the art draws (cards, rows, buttons,
  // the night panels) and the inks written on them. Every ink stays readable on the grounds it
  // is written on (TextPairs).
  struct Ui {
    // Grounds.
    static constexpr Color32 Card{255, 255, 255, 255};      // a popup's card (top of its gradient)
    static constexpr Color32 CardFoot{241, 244, 249, 255};  // the card's lower end
    static constexpr Color32 Row{235, 240, 247, 255};       // rows and tables on a card
    static constexpr Color32 Night{20, 48, 79, 255};        // dark panels (score card, banners)
    static constexpr Color32 ButtonSecondary{26, 128, 102, 255};
    static constexpr Color32 ButtonLight{244, 246, 250, 255};
    static constexpr Color32 ButtonGold{255, 182, 39, 255};
    static constexpr Color32 Danger{214, 47, 66, 255};  // count badges, warnings
    // Inks.
    static constexpr Color32 Ink{33, 41, 56, 255};            // body text on light grounds
    static constexpr Color32 SoftInk{90, 98, 117, 255};       // secondary text on light grounds
    static constexpr Color32 Accent{194, 24, 91, 255};        // levels, scores, names to notice
    static constexpr Color32 Placeholder{97, 105, 122, 255};  // an empty field's hint
    static constexpr Color32 InkOnMain{10, 10, 16, 255};      // letters on the selected tile
    static constexpr Color32 Highlight{255, 217, 77, 255};    // the result on the score card
    static constexpr Color32 Mint{191, 242, 230, 255};        // notes on the score card
  };

  // Contrast as the web's accessibility guidelines define it: (L1 + 0.05) / (L2 + 0.05) of the
  // two colours' relative luminances, lighter first; 1 to 21. Alpha is not looked at.
  static double RelativeLuminance(Color32 c);
  static double ContrastRatio(Color32 a, Color32 b);
  // What readable means: 4.5 for body text, 3 for large text (bold from 14 pt, else from 18 pt).
  static constexpr double kBodyContrast = 4.5;
  static constexpr double kLargeContrast = 3.0;

  // Each ink on each ground it is written on, and whether the texts there are large.
  struct TextPair {
    const char* where;
    Color32 text, ground;
    bool large;
  };
  static std::span<const TextPair> TextPairs();
};

}  // namespace lv

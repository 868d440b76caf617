// Lays out and renders text with the DejaVu faces: rich-text runs, word wrapping at a pixel
// width, line alignment. Rendered blocks are white (the caller tints them) and cached by their
// content, so a label that does not change costs one texture draw per frame.
#pragma once

#include <string>

#include "platform/render/Fonts.h"
#include "platform/render/Sprite.h"

namespace lv {

struct TextKey {
  std::string text;
  int pixelSize = 16;
  FontStyle style = FontStyle::Normal;
  bool richText = false;
  int wrapWidth = 0;  // pixels; 0 = no wrapping
  int align = 0;      // 0 left, 1 centre, 2 right (lines within the block)
  float lineSpacing = 1;
  bool operator<(const TextKey& o) const;
};

struct TextSize {
  int width = 0, height = 0, lines = 0;
};

// Where a caret before a byte of the text sits in the laid-out block, in pixels: x from the
// block's left edge (the line's alignment included), y the top of its line.
struct TextCaret {
  int x = 0, y = 0, line = 0, lineHeight = 0;
};

class TextRenderer {
 public:
  // Size of the laid-out block in pixels (no rendering).
  static TextSize Measure(const TextKey& key);
  // The caret before byte `offset` of key.text (plain text; with rich text, the tags count as
  // text). A caret in the spaces where a line wraps stays at the end of that line.
  static TextCaret CaretAt(const TextKey& key, size_t offset);
  // The rendered block (one sprite of pixelsPerUnit 1), or null for empty text. Cached.
  static SpritePtr Render(const TextKey& key);
  static void SetCacheCapacity(size_t entries);
  static size_t CacheSize();
  static void ClearCache();
};

}  // namespace lv

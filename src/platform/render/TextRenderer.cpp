/*
 * Turns a TextKey into a laid-out block of lines and, on request, into a white sprite. DoLayout
 * splits the text into words, spaces and newlines, then places them as pieces with pixel
 * positions. Measure, CaretAt and RenderBlock all start from that same layout, so sizes, carets
 * and pictures agree. Render keeps its results in one process-wide cache, guarded by a mutex, that
 * drops the least recently used block first.
 */
#include "platform/render/TextRenderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/render/RichText.h"
#include "platform/services/Utf8.h"

namespace lv {

// Each field that changes the picture must appear in both ties, or two different blocks would
// share one cache entry. The text comes last, so the cheap comparisons are made first.
bool TextKey::operator<(const TextKey& o) const {
  return std::tie(pixelSize, style, richText, wrapWidth, align, lineSpacing, text) <
         std::tie(o.pixelSize, o.style, o.richText, o.wrapWidth, o.align, o.lineSpacing, o.text);
}

namespace {

struct Piece {
  std::string text;
  FontStyle style;
  // x counts from the left end of the line, before alignment; RenderBlock and CaretAt add the
  // line's own shift.
  int x = 0, w = 0;
  size_t begin = 0;  // byte offset of the piece in the key's text (plain text)
};

struct Line {
  std::vector<Piece> pieces;
  int width = 0;
  size_t start = 0;  // byte offset where the line starts (plain text)
};

struct Layout {
  std::vector<Line> lines;
  int width = 0, height = 0, lineHeight = 0;
};

// The style is a set of bits, 1 for bold and 2 for italic, so a bold italic run on a base of 0
// gives 3. A run can add to the base style but cannot take from it.
FontStyle StyleOf(FontStyle base, const TextRun& r) {
  int s = static_cast<int>(base);
  if (r.bold) s |= 1;
  if (r.italic) s |= 2;
  return static_cast<FontStyle>(s);
}

int Width(FontStyle style, int px, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  TTF_Font* f = Fonts::Get(style, px);
  if (!f || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

struct Atom {
  std::string text;
  FontStyle style;
  enum Kind { Word, Space, Newline } kind;
  size_t begin = 0;  // byte offset in the run's text, which is the key's text when not rich
};

Layout DoLayout(const TextKey& key) {
  Layout out;
  TTF_Font* regular = Fonts::Get(key.style, key.pixelSize);
  if (!regular) return out;
  // The spacing scales the font's own line step: a step of 20 pixels at 1.25 gives 25.
  out.lineHeight = static_cast<int>(std::lround(TTF_FontLineSkip(regular) * key.lineSpacing));

  std::vector<Atom> atoms;
  for (const TextRun& run : ParseRichText(key.text, key.richText)) {
    const FontStyle st = StyleOf(key.style, run);
    std::string cur;
    size_t curBegin = 0;
    auto flush = [&](Atom::Kind k) {
      if (!cur.empty()) atoms.push_back({cur, st, k, curBegin});
      cur.clear();
    };
    // Splitting at single bytes cannot cut a UTF-8 character, since the bytes of a multi-byte
    // character never equal a space or a newline.
    for (size_t at = 0; at < run.text.size(); ++at) {
      const char ch = run.text[at];
      if (ch == '\n') {
        flush(Atom::Word);
        atoms.push_back({"", st, Atom::Newline, at});
      } else if (ch == ' ') {
        flush(Atom::Word);
        // Neighbouring spaces of one style join into one atom, so "a  b" becomes a word, a
        // two-space atom and a word.
        if (!atoms.empty() && atoms.back().kind == Atom::Space && atoms.back().style == st)
          atoms.back().text += ' ';
        else
          atoms.push_back({" ", st, Atom::Space, at});
      } else if (ch != '\r') {
        if (cur.empty()) curBegin = at;
        cur += ch;
      }
    }
    // A word that goes on into the next run ends here as its own atom; the placing loop takes such
    // neighbours together again.
    flush(Atom::Word);
  }

  // There is at least one line from here on, so lines.back() is valid even when there are no
  // atoms.
  out.lines.emplace_back();
  std::vector<Piece> pendingSpaces;
  auto place = [&](Line& line, const std::string& text, FontStyle st, size_t begin) {
    const int w = Width(st, key.pixelSize, text);
    line.pieces.push_back({text, st, line.width, w, begin});
    line.width += w;
  };
  size_t i = 0;
  while (i < atoms.size()) {
    const Atom& a = atoms[i];
    if (a.kind == Atom::Newline) {
      out.lines.emplace_back();
      out.lines.back().start = a.begin + 1;
      pendingSpaces.clear();
      ++i;
      continue;
    }
    if (a.kind == Atom::Space) {
      // Spaces wait here until a word follows on the same line. Those before a newline or at the
      // end of the text are not placed and add nothing to the width.
      pendingSpaces.push_back({a.text, a.style, 0, Width(a.style, key.pixelSize, a.text), a.begin});
      ++i;
      continue;
    }
    // A word: consecutive word atoms (styles may change inside it).
    size_t j = i;
    // The whole word is measured across its styles, so a change of style inside it does not become
    // a place to wrap.
    int wordW = 0;
    while (j < atoms.size() && atoms[j].kind == Atom::Word) {
      wordW += Width(atoms[j].style, key.pixelSize, atoms[j].text);
      ++j;
    }
    int spaceW = 0;
    for (const auto& s : pendingSpaces) spaceW += s.w;
    Line* line = &out.lines.back();
    // With a wrap width of 100, a line at 60, spaces of 5 and a word of 40 make 105, so the word
    // moves down. An empty line takes the word whatever its width.
    const bool fits =
        key.wrapWidth <= 0 || line->pieces.empty() || line->width + spaceW + wordW <= key.wrapWidth;
    if (!fits) {  // spaces at a wrap point are dropped
      out.lines.emplace_back();
      line = &out.lines.back();
      line->start = a.begin;
    } else {
      for (const auto& s : pendingSpaces) place(*line, s.text, s.style, s.begin);
    }
    pendingSpaces.clear();
    for (size_t k = i; k < j; ++k) {
      const Atom& w = atoms[k];
      if (key.wrapWidth > 0 && line->width + Width(w.style, key.pixelSize, w.text) > key.wrapWidth) {
        // Too long for a line of its own: break between characters.
        std::string part;
        size_t partBegin = w.begin;
        for (size_t p = 0; p < w.text.size();) {
          const size_t n = Utf8CharLength(w.text, p);
          const std::string ch = w.text.substr(p, n);
          // The first character on an empty line is placed without a test, so a character wider
          // than the wrap width cannot produce empty lines without end.
          if (!line->pieces.empty() || !part.empty()) {
            // The part is measured again with the new character, which matches the width that
            // place() will record for the joined text.
            if (line->width + Width(w.style, key.pixelSize, part + ch) > key.wrapWidth) {
              if (!part.empty()) place(*line, part, w.style, partBegin);
              part.clear();
              out.lines.emplace_back();
              line = &out.lines.back();
              line->start = w.begin + p;
            }
          }
          if (part.empty()) partBegin = w.begin + p;
          part += ch;
          p += n;
        }
        if (!part.empty()) place(*line, part, w.style, partBegin);
      } else {
        place(*line, w.text, w.style, w.begin);
      }
    }
    i = j;
  }
  for (auto& l : out.lines) out.width = std::max(out.width, l.width);
  const int n = static_cast<int>(out.lines.size());
  // The last line needs only the font's height, not a full step: three lines with a step of 20 and
  // a font height of 19 give 59.
  out.height = n > 0 ? out.lineHeight * (n - 1) + TTF_FontHeight(regular) : 0;
  return out;
}

struct Cache {
  std::mutex mutex;
  size_t capacity = 1024;
  std::list<TextKey> order;  // most recent first
  // Each entry keeps its position in the order list, so a hit can move to the front without a
  // search. List iterators stay valid when other nodes move or go.
  std::map<TextKey, std::pair<SpritePtr, std::list<TextKey>::iterator>> entries;
};

Cache& TheCache() {
  static Cache c;
  return c;
}

SpritePtr RenderBlock(const TextKey& key) {
  Layout layout = DoLayout(key);
  if (layout.width <= 0 || layout.height <= 0) return nullptr;
  SDL_Surface* block =
      SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!block) return nullptr;
  // Transparent white, so that blending glyphs onto it keeps their colour white.
  SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
  TTF_Font* base = Fonts::Get(key.style, key.pixelSize);
  const int ascent = base ? TTF_FontAscent(base) : 0;
  int y = 0;
  for (const Line& line : layout.lines) {
    // In a block 100 wide, a line of 60 starts at 20 when centred and at 40 when aligned right.
    const int lx = key.align == 1   ? (layout.width - line.width) / 2
                   : key.align == 2 ? layout.width - line.width
                                    : 0;
    for (const Piece& p : line.pieces) {
      TTF_Font* f = Fonts::Get(p.style, key.pixelSize);
      // Pieces of spaces have nothing to draw, and the x of the pieces after them already includes
      // their width.
      if (!f || p.text.find_first_not_of(' ') == std::string::npos) continue;
      SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, p.text.c_str(), SDL_Color{255, 255, 255, 255});
      if (!glyphs) continue;
      SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
      // Aligns the baselines of mixed styles: with a base ascent of 15, a font of ascent 14 is
      // drawn one pixel lower.
      SDL_Rect dst{lx + p.x, y + ascent - TTF_FontAscent(f), glyphs->w, glyphs->h};
      SDL_BlitSurface(glyphs, nullptr, block, &dst);
      SDL_FreeSurface(glyphs);
    }
    y += layout.lineHeight;
  }
  SDL_SetSurfaceBlendMode(block, SDL_BLENDMODE_BLEND);
  return std::make_shared<Sprite>("text", block, 1.f);
}

}  // namespace

TextSize TextRenderer::Measure(const TextKey& key) {
  const Layout l = DoLayout(key);
  return {l.width, l.height, static_cast<int>(l.lines.size())};
}

TextCaret TextRenderer::CaretAt(const TextKey& key, size_t offset) {
  const Layout l = DoLayout(key);
  TextCaret c;
  c.lineHeight = l.lineHeight;
  if (l.lines.empty()) return c;
  // The last line that starts at or before the caret.
  size_t n = 0;
  while (n + 1 < l.lines.size() && l.lines[n + 1].start <= offset) ++n;
  const Line& line = l.lines[n];
  int x = 0;
  for (const Piece& p : line.pieces) {
    // For a piece that begins at byte 6 with 5 bytes, offset 8 gives the width of its first 2
    // bytes and offset 11 or more its right end. Offsets in dropped spaces keep the end of the
    // last piece passed.
    if (offset >= p.begin + p.text.size()) {
      x = p.x + p.w;
    } else if (offset > p.begin) {
      x = p.x + Width(p.style, key.pixelSize, p.text.substr(0, offset - p.begin));
    }
  }
  const int lx = key.align == 1 ? (l.width - line.width) / 2 : key.align == 2 ? l.width - line.width : 0;
  c.x = lx + x;
  c.line = static_cast<int>(n);
  c.y = l.lineHeight * c.line;
  return c;
}

SpritePtr TextRenderer::Render(const TextKey& key) {
  if (key.text.empty()) return nullptr;
  Cache& c = TheCache();
  {
    std::lock_guard lock(c.mutex);
    auto it = c.entries.find(key);
    if (it != c.entries.end()) {
      c.order.splice(c.order.begin(), c.order, it->second.second);
      return it->second.first;
    }
  }
  SpritePtr sprite = RenderBlock(key);
  std::lock_guard lock(c.mutex);
  c.order.push_front(key);
  // A null result is stored too, so a text of spaces alone is not laid out again at each call.
  c.entries[key] = {sprite, c.order.begin()};
  // The new key is at the front and the capacity is at least 1, so the block just made is not the
  // one dropped.
  while (c.entries.size() > c.capacity && !c.order.empty()) {
    c.entries.erase(c.order.back());
    c.order.pop_back();
  }
  return sprite;
}

void TextRenderer::SetCacheCapacity(size_t entries) {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  // A smaller capacity trims nothing here; the surplus goes when Render next adds a block.
  c.capacity = std::max<size_t>(1, entries);
}

size_t TextRenderer::CacheSize() {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  return c.entries.size();
}

void TextRenderer::ClearCache() {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  c.entries.clear();
  c.order.clear();
}

}  // namespace lv

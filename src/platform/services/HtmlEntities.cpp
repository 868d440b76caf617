/*
 * Copies a text while replacing HTML character references by UTF-8. HtmlDecode goes from one '&'
 * to the next and hands each to DecodeAt, which either appends the character and returns the index
 * after the reference, or returns the index it was given to say that nothing was recognised. Names
 * are looked up in a table built on first use and only read afterwards. The text is decoded in a
 * single pass and the output is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
 */
#include "platform/services/HtmlEntities.h"

#include <unordered_map>

#include "platform/services/Utf8.h"

namespace lv {
namespace {

using Table = std::unordered_map<std::string_view, char32_t>;

// The initialization of a local static runs once even when several threads arrive together. The
// keys are views of string literals, which live as long as the program, so the table owns no text
// and its keys cannot dangle. A name built at run time must not be added this way.
const Table& Entities() {
  static const Table table = [] {
    Table t;
    // clang-format off
    // U+00A0 .. U+00FF in code point order.
    static constexpr std::string_view kLatin1[] = {
        "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
        "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
        "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
        "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
        "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
        "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
        "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
        "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
        "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
        "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
    // A name's position is its code point, so a forgotten or extra name would shift all that
    // follow. The count catches that, but not two names in the wrong order.
    static_assert(sizeof(kLatin1) / sizeof(kLatin1[0]) == 96);
    // "copy" has index 9 and becomes 0xA0 + 9 = 0xA9.
    for (size_t i = 0; i < 96; ++i) t.emplace(kLatin1[i], static_cast<char32_t>(0xA0 + i));

    // Names are case-sensitive ("dagger" and "Dagger" differ), and two names may share a code
    // point, as "imath" and "inodot" do. emplace keeps the first entry, so a name already in the
    // Latin-1 list cannot be redefined here.
    static constexpr std::pair<std::string_view, char32_t> kOthers[] = {
        {"quot", 0x22},     {"amp", 0x26},      {"apos", 0x27},     {"lt", 0x3C},       {"gt", 0x3E},
        // Latin Extended-A: Turkish and the neighbouring languages.
        {"Amacr", 0x100},   {"amacr", 0x101},   {"Abreve", 0x102},  {"abreve", 0x103},  {"Aogon", 0x104},
        {"aogon", 0x105},   {"Cacute", 0x106},  {"cacute", 0x107},  {"Ccaron", 0x10C},  {"ccaron", 0x10D},
        {"Dcaron", 0x10E},  {"dcaron", 0x10F},  {"Emacr", 0x112},   {"emacr", 0x113},   {"Eogon", 0x118},
        {"eogon", 0x119},   {"Ecaron", 0x11A},  {"ecaron", 0x11B},  {"Gbreve", 0x11E},  {"gbreve", 0x11F},
        {"Idot", 0x130},    {"imath", 0x131},   {"inodot", 0x131},  {"IJlig", 0x132},   {"ijlig", 0x133},
        {"Lstrok", 0x141},  {"lstrok", 0x142},  {"Nacute", 0x143},  {"nacute", 0x144},  {"Ncaron", 0x147},
        {"ncaron", 0x148},  {"Odblac", 0x150},  {"odblac", 0x151},  {"OElig", 0x152},   {"oelig", 0x153},
        {"Racute", 0x154},  {"racute", 0x155},  {"Rcaron", 0x158},  {"rcaron", 0x159},  {"Sacute", 0x15A},
        {"sacute", 0x15B},  {"Scedil", 0x15E},  {"scedil", 0x15F},  {"Scaron", 0x160},  {"scaron", 0x161},
        {"Tcaron", 0x164},  {"tcaron", 0x165},  {"Uring", 0x16E},   {"uring", 0x16F},   {"Udblac", 0x170},
        {"udblac", 0x171},  {"Yuml", 0x178},    {"Zacute", 0x179},  {"zacute", 0x17A},  {"Zdot", 0x17B},
        {"zdot", 0x17C},    {"Zcaron", 0x17D},  {"zcaron", 0x17E},  {"fnof", 0x192},    {"circ", 0x2C6},
        {"tilde", 0x2DC},
        // Punctuation and symbols.
        {"ensp", 0x2002},   {"emsp", 0x2003},   {"thinsp", 0x2009}, {"zwnj", 0x200C},   {"zwj", 0x200D},
        {"lrm", 0x200E},    {"rlm", 0x200F},    {"hyphen", 0x2010}, {"dash", 0x2010},   {"ndash", 0x2013},
        {"mdash", 0x2014},  {"horbar", 0x2015}, {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"sbquo", 0x201A},
        {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bdquo", 0x201E},  {"dagger", 0x2020}, {"Dagger", 0x2021},
        {"bull", 0x2022},   {"hellip", 0x2026}, {"permil", 0x2030}, {"prime", 0x2032},  {"Prime", 0x2033},
        {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"oline", 0x203E},  {"frasl", 0x2044},  {"euro", 0x20AC},
        {"trade", 0x2122},  {"larr", 0x2190},   {"uarr", 0x2191},   {"rarr", 0x2192},   {"darr", 0x2193},
        {"harr", 0x2194},   {"minus", 0x2212},  {"infin", 0x221E},  {"asymp", 0x2248},  {"ne", 0x2260},
        {"le", 0x2264},     {"ge", 0x2265},     {"loz", 0x25CA},    {"spades", 0x2660}, {"clubs", 0x2663},
        {"hearts", 0x2665}, {"diams", 0x2666},
        // Greek, for etymologies.
        {"Alpha", 0x391},   {"Beta", 0x392},    {"Gamma", 0x393},   {"Delta", 0x394},   {"Epsilon", 0x395},
        {"Zeta", 0x396},    {"Eta", 0x397},     {"Theta", 0x398},   {"Iota", 0x399},    {"Kappa", 0x39A},
        {"Lambda", 0x39B},  {"Mu", 0x39C},      {"Nu", 0x39D},      {"Xi", 0x39E},      {"Omicron", 0x39F},
        {"Pi", 0x3A0},      {"Rho", 0x3A1},     {"Sigma", 0x3A3},   {"Tau", 0x3A4},     {"Upsilon", 0x3A5},
        {"Phi", 0x3A6},     {"Chi", 0x3A7},     {"Psi", 0x3A8},     {"Omega", 0x3A9},   {"alpha", 0x3B1},
        {"beta", 0x3B2},    {"gamma", 0x3B3},   {"delta", 0x3B4},   {"epsilon", 0x3B5}, {"zeta", 0x3B6},
        {"eta", 0x3B7},     {"theta", 0x3B8},   {"iota", 0x3B9},    {"kappa", 0x3BA},   {"lambda", 0x3BB},
        {"mu", 0x3BC},      {"nu", 0x3BD},      {"xi", 0x3BE},      {"omicron", 0x3BF}, {"pi", 0x3C0},
        {"rho", 0x3C1},     {"sigmaf", 0x3C2},  {"sigma", 0x3C3},   {"tau", 0x3C4},     {"upsilon", 0x3C5},
        {"phi", 0x3C6},     {"chi", 0x3C7},     {"psi", 0x3C8},     {"omega", 0x3C9},
    };
    // clang-format on
    for (const auto& [name, cp] : kOthers) t.emplace(name, cp);
    return t;
  }();
  return table;
}

// Browsers read these numeric references as Windows-1252 (0 = keep the value).
// clang-format off
constexpr char32_t kCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
// clang-format on

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The -1 for any other character is what ends the digit loop in DecodeAt.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Tries to read a reference starting at text[pos] == '&'. On success appends it and returns the
// index after it; otherwise returns pos.
size_t DecodeAt(std::string_view text, size_t pos, std::string& out) {
  size_t i = pos + 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    // Remembered to tell "no digits at all" from a value of zero.
    const size_t digitsStart = i;
    char32_t value = 0;
    for (; i < text.size(); ++i) {
      const int d = hex ? HexValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
      if (d < 0) break;
      // Growth stops once the value has passed the last code point, while the remaining digits are
      // still consumed. The largest possible result is 0x10FFFF * 16 + 15 = 0x10FFFFF, so a long
      // run of digits cannot wrap around to a valid character.
      if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<char32_t>(d);
    }
    // "&#;" and "&#x;" hold no digits and stay as written; nothing has been appended yet.
    if (i == digitsStart) return pos;
    // A missing semicolon is accepted here, unlike for names: "&#65 b" gives "A b".
    if (i < text.size() && text[i] == ';') ++i;
    // The table starts at 0x80: "&#128;" takes entry 0 and becomes 0x20AC, the euro sign. 0x81 has
    // a zero entry and keeps its value.
    if (value >= 0x80 && value <= 0x9F && kCp1252[value - 0x80] != 0) value = kCp1252[value - 0x80];
    // Zero is replaced here; surrogates and values that are too large are handed to AppendUtf8 as
    // they are.
    AppendUtf8(out, value == 0 ? 0xFFFD : value);
    return i;
  }
  // The name is scanned for at most 32 characters, which bounds the work for each '&' in a text
  // full of them. For "&eacute;" at index 0, `i` is 1, `end` stops at 7 on the semicolon, and the
  // function returns 8.
  size_t end = i;
  while (end < text.size() && end - i < 32 && IsAlnum(text[end])) ++end;
  // Covers an '&' followed by no letter or digit, a name cut off by the end of the text, and plain
  // text such as "AT&T rules", where a space follows the name.
  if (end == i || end >= text.size() || text[end] != ';') return pos;
  const auto& table = Entities();
  auto it = table.find(text.substr(i, end - i));
  if (it == table.end()) return pos;
  AppendUtf8(out, it->second);
  return end + 1;
}

}  // namespace

std::string HtmlDecode(std::string_view text) {
  std::string out;
  // Enough for the whole result, since no reference is shorter than its character in UTF-8: "&ne;"
  // has four bytes and gives three.
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, amp - pos));
    const size_t next = DecodeAt(text, amp, out);
    // Only the '&' is copied, and the search resumes right behind it, so a reference that follows
    // is still found: "&&lt;" gives "&<". Moving on by one also guarantees that the loop ends.
    if (next == amp) {
      out.push_back('&');
      pos = amp + 1;
    } else {
      pos = next;
    }
  }
  return out;
}

}  // namespace lv

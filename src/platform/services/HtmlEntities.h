// Decoding of HTML character references in dictionary texts, producing UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace lv {

// Replaces character references by the characters they name:
// - named references ending in ';' (the Latin-1 set, the Latin Extended-A letters of Turkish
//   and the neighbouring languages, typographic punctuation, a few symbols). An unknown name, or
//   a name without its ';', is left as written;
// - numeric references &#NNN; and &#xHH; (the ';' may be missing, as browsers allow). As in
//   browsers, 0, surrogates and values above U+10FFFF become U+FFFD and 128-159 are read as
//   Windows-1252 (&#146; is a right single quote).
// Everything else, including invalid UTF-8, passes through unchanged.
std::string HtmlDecode(std::string_view text);

}  // namespace lv

// Reading values out of server JSON without ever throwing.
//
// Number rules (the same everywhere in the client):
// - integers are read by truncating toward zero to a signed 32-bit value: 20.9 -> 20, -20.9 -> -20;
//   values beyond the range saturate to INT32_MIN / INT32_MAX (status Converted); +-inf saturate
//   too; NaN gives the default (WrongType);
// - a string that holds a whole decimal number ("12", " -3 ", "20.9", "1e3") is read as that number
//   (status Converted); any other string ("", "abc", "12px", "inf", "nan") gives the default
//   (WrongType);
// - booleans read true/false, numbers (non-zero is true) and the strings "true"/"false"/"1"/"0"
//   (any case); strings read strings, and numbers or booleans as their JSON text (Converted);
// - JSON null counts as missing; objects and arrays never convert (WrongType).
// Every reader takes a default and can report what happened through a JsonStatus.
#pragma once

#include <spdlog/fmt/fmt.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace lv {

using Json = nlohmann::ordered_json;

enum class JsonStatus {
  Ok,         // present with the expected kind
  Converted,  // present with another kind (or clamped) and converted by the rules above
  Missing,    // key absent, value null, or container not an object
  WrongType,  // present but not convertible; the default was returned
};

namespace json {

// The limits of every JSON text the client reads from the network or from disk. They are
// enforced while parsing: a text nested deeper or longer than this is refused before any
// value of it exists, so nothing recursive (a copy, a dump, a comparison) ever meets a value
// nested deeper than maxDepth. The game's own replies nest a handful of levels.
struct ParseLimits {
  std::size_t maxDepth = 64;                // arrays and objects open at once
  std::size_t maxBytes = 16 * 1024 * 1024;  // length of the text
};

// Parses text into `out`; false (out is null, the reason in *error) on malformed input or on
// a text beyond `limits`. Inside strings, invalid UTF-8 and unpaired surrogate escapes ("\ud800"
// without its low half) become U+FFFD where they stand (RepairStrings): any JavaScript program
// can send such a string, and it is one bad character, not an unreadable text.
// (Returning std::optional<Json> trips g++ 12's maybe-uninitialized warning in callers.)
bool Parse(std::string_view text, Json& out, std::string* error = nullptr, const ParseLimits& limits = {});

// The text with every invalid UTF-8 byte inside a string replaced by U+FFFD and every unpaired
// surrogate escape by "\ufffd"; nothing when there is nothing to replace. A text that is no JSON
// stays no JSON (outside strings such bytes are no JSON either way).
std::optional<std::string> RepairStrings(std::string_view text);

// Serialises; invalid UTF-8 in strings is replaced instead of throwing.
std::string Dump(const Json& value, int indent = -1);

// A value for a log line, dumped only when the line is written: a log that is off formats
// nothing. log::Debug("G_ACB reply: {}", json::ForLog(reply));
struct ForLog {
  const Json& value;
};

// The member `key` of `object`, or nullptr when `object` is not an object or has no such key.
const Json* Find(const Json& object, std::string_view key);
// Walks nested objects: FindPath(reply, {"data", "player", "gold"}).
const Json* FindPath(const Json& root, std::initializer_list<std::string_view> path);

// Conversions of one value (nullptr counts as missing).
int32_t ToInt(const Json* value, int32_t def = 0, JsonStatus* status = nullptr);
int64_t ToInt64(const Json* value, int64_t def = 0, JsonStatus* status = nullptr);
double ToDouble(const Json* value, double def = 0.0, JsonStatus* status = nullptr);
float ToFloat(const Json* value, float def = 0.0f, JsonStatus* status = nullptr);
bool ToBool(const Json* value, bool def = false, JsonStatus* status = nullptr);
std::string ToString(const Json* value, std::string_view def = {}, JsonStatus* status = nullptr);

// The same on a member of an object.
int32_t GetInt(const Json& object, std::string_view key, int32_t def = 0, JsonStatus* status = nullptr);
int64_t GetInt64(const Json& object, std::string_view key, int64_t def = 0, JsonStatus* status = nullptr);
double GetDouble(const Json& object, std::string_view key, double def = 0.0, JsonStatus* status = nullptr);
float GetFloat(const Json& object, std::string_view key, float def = 0.0f, JsonStatus* status = nullptr);
bool GetBool(const Json& object, std::string_view key, bool def = false, JsonStatus* status = nullptr);
std::string GetString(const Json& object, std::string_view key, std::string_view def = {},
                      JsonStatus* status = nullptr);

// True when `key` is present and not null.
bool Has(const Json& object, std::string_view key);

// Truncation toward zero with saturation, shared with callers that hold a double already.
int32_t TruncateToInt32(double value);
int64_t TruncateToInt64(double value);

}  // namespace json
}  // namespace lv

template <>
struct fmt::formatter<lv::json::ForLog> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const lv::json::ForLog& v, FormatContext& ctx) const {
    const std::string text = lv::json::Dump(v.value);
    return fmt::formatter<std::string_view>::format(std::string_view(text), ctx);
  }
};

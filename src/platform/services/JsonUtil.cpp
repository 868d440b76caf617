#include "platform/services/JsonUtil.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/services/Numbers.h"
#include "platform/services/Utf8.h"

namespace lv::json {
namespace {

void Set(JsonStatus* status, JsonStatus value) {
  if (status) *status = value;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number written as text. Exactly one of *integer / *real is filled on success.
bool ParseNumberText(std::string_view text, std::optional<int64_t>* integer, double* real) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const std::string_view body = s.front() == '-' ? s.substr(1) : s;
  if (body.empty() || !(IsDigit(body.front()) || body.front() == '.')) return false;  // no inf/nan/hex

  const char* first = s.data();
  const char* last = s.data() + s.size();
  int64_t i = 0;
  auto ri = std::from_chars(first, last, i);
  if (ri.ec == std::errc() && ri.ptr == last) {
    *integer = i;
    return true;
  }
  return ParseDecimal(s, real);
}

template <typename Int>
Int SaturateInt(int64_t v, bool* clamped) {
  if (v > static_cast<int64_t>(std::numeric_limits<Int>::max())) {
    *clamped = true;
    return std::numeric_limits<Int>::max();
  }
  if (v < static_cast<int64_t>(std::numeric_limits<Int>::min())) {
    *clamped = true;
    return std::numeric_limits<Int>::min();
  }
  return static_cast<Int>(v);
}

template <typename Int>
Int TruncateTo(double v, bool* clamped) {
  // 2^31 and 2^63 are exact doubles; anything at or beyond them does not fit.
  constexpr double hi = -static_cast<double>(std::numeric_limits<Int>::min());
  if (v >= hi) {
    *clamped = true;
    return std::numeric_limits<Int>::max();
  }
  if (v < -hi) {
    *clamped = true;
    return std::numeric_limits<Int>::min();
  }
  return static_cast<Int>(v);  // the cast truncates toward zero
}

template <typename Int>
Int ReadInteger(const Json* value, Int def, JsonStatus* status) {
  if (value == nullptr || value->is_null()) {
    Set(status, JsonStatus::Missing);
    return def;
  }
  bool clamped = false;
  Int out = def;
  bool converted = false;
  switch (value->type()) {
    case Json::value_t::number_integer:
      out = SaturateInt<Int>(value->get<int64_t>(), &clamped);
      break;
    case Json::value_t::number_unsigned: {
      const uint64_t u = value->get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max())) {
        clamped = true;
        out = std::numeric_limits<Int>::max();
      } else {
        out = static_cast<Int>(u);
      }
      break;
    }
    case Json::value_t::number_float: {
      const double d = value->get<double>();
      if (std::isnan(d)) {
        Set(status, JsonStatus::WrongType);
        return def;
      }
      out = TruncateTo<Int>(d, &clamped);
      break;
    }
    case Json::value_t::string: {
      std::optional<int64_t> i;
      double d = 0;
      if (!ParseNumberText(value->get_ref<const std::string&>(), &i, &d)) {
        Set(status, JsonStatus::WrongType);
        return def;
      }
      out = i ? SaturateInt<Int>(*i, &clamped) : TruncateTo<Int>(d, &clamped);
      converted = true;
      break;
    }
    default:
      Set(status, JsonStatus::WrongType);
      return def;
  }
  Set(status, (clamped || converted) ? JsonStatus::Converted : JsonStatus::Ok);
  return out;
}

}  // namespace

namespace {

// Builds the value from the parser's events and stops the parser the moment one more array or
// object would open beyond the limit. The parser itself keeps its state in a vector, not on
// the call stack, so a refused text costs no recursion either.
class LimitedBuilder {
 public:
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  LimitedBuilder(Json& root, std::size_t maxDepth) : root_(root), maxDepth_(maxDepth) {}

  bool null() { return Put(nullptr) != nullptr; }
  bool boolean(bool v) { return Put(v) != nullptr; }
  bool number_integer(Json::number_integer_t v) { return Put(v) != nullptr; }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(v) != nullptr; }
  bool number_float(Json::number_float_t v, const string_t&) { return Put(v) != nullptr; }
  bool string(string_t& v) { return Put(std::move(v)) != nullptr; }
  bool binary(binary_t& v) { return Put(Json::binary(std::move(v))) != nullptr; }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool key(string_t& k) {
    // A repeated key keeps the last value, as the library's own parser does.
    member_ = &(*open_.back())[k];
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    error = e.what();
    return false;
  }

  std::string error;

 private:
  template <typename V>
  Json* Put(V&& v) {
    if (open_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Json* top = open_.back();
    if (top->is_array()) {
      top->emplace_back(std::forward<V>(v));
      return &top->back();
    }
    *member_ = Json(std::forward<V>(v));
    return member_;
  }
  bool Open(Json container) {
    if (open_.size() >= maxDepth_) {
      error = "nested deeper than " + std::to_string(maxDepth_) + " levels";
      return false;
    }
    // Only the innermost container grows, so pointers into the outer ones stay valid.
    open_.push_back(Put(std::move(container)));
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::size_t maxDepth_;
  std::vector<Json*> open_;
  Json* member_ = nullptr;
};

}  // namespace

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the "\uXXXX" escape at `pos` (pointing at the backslash), or -1 when there is none.
int EscapedUnit(std::string_view text, size_t pos) {
  if (pos + 6 > text.size() || text[pos] != '\\' || text[pos + 1] != 'u') return -1;
  int unit = 0;
  for (size_t i = pos + 2; i < pos + 6; ++i) {
    const int h = HexValue(text[i]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

bool IsHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<std::string> RepairStrings(std::string_view text) {
  std::optional<std::string> repaired;
  size_t copied = 0;  // text before this is in `repaired` already
  auto replace = [&](size_t from, size_t length, std::string_view with) {
    if (!repaired) repaired.emplace().reserve(text.size() + 16);
    repaired->append(text.substr(copied, from - copied));
    repaired->append(with);
    copied = from + length;
  };
  // No need to know whether a byte is inside a string: outside one, a backslash or a byte above
  // 0x7f is no JSON, and stays none with U+FFFD in its place. Only a backslash's escape is
  // stepped over whole, so that "\\ud800" (a backslash, then text) is left alone.
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Eight bytes at a time while they are plain ASCII without a backslash (most of any text).
    while (i + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, bytes + i, 8);
      const uint64_t slashes = w ^ (kOnes * '\\');
      if ((w & kHighs) != 0 || ((slashes - kOnes) & ~slashes & kHighs) != 0) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char c = bytes[i];
    if (c == '\\') {
      const int unit = EscapedUnit(text, i);
      if (unit < 0) {
        i += 2;  // any other escape; one the parser does not know fails there
      } else if (IsHighSurrogate(unit) && IsLowSurrogate(EscapedUnit(text, i + 6))) {
        i += 12;  // a pair: one character
      } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
        replace(i, 6, "\\ufffd");
        i += 6;
      } else {
        i += 6;
      }
    } else if (c < 0x80) {
      ++i;
    } else {
      const unsigned char* p = bytes + i;
      if (DecodeUtf8(p, bytes + n) == kInvalidCodePoint) {
        // One replacement per byte that starts no character, as Utf8CharLength steps.
        replace(i, 1, "\xEF\xBF\xBD");
        ++i;
      } else {
        i = static_cast<size_t>(p - bytes);
      }
    }
  }
  if (repaired) repaired->append(text.substr(copied));
  return repaired;
}

bool Parse(std::string_view text, Json& out, std::string* error, const ParseLimits& limits) {
  out = nullptr;
  if (text.size() > limits.maxBytes) {
    if (error)
      *error = std::to_string(text.size()) + " bytes, above the limit of " + std::to_string(limits.maxBytes);
    return false;
  }
  // One bad character in one text costs that character, not the whole text.
  const std::optional<std::string> repaired = RepairStrings(text);
  if (repaired) text = *repaired;
  Json value;
  LimitedBuilder builder(value, limits.maxDepth);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& e) {
    builder.error = e.what();
  }
  if (!ok) {
    if (error) *error = builder.error.empty() ? std::string("malformed JSON") : builder.error;
    return false;
  }
  out = std::move(value);
  return true;
}

std::string Dump(const Json& value, int indent) {
  try {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception&) {
    return "null";
  }
}

const Json* Find(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Json* FindPath(const Json& root, std::initializer_list<std::string_view> path) {
  const Json* at = &root;
  for (std::string_view key : path) {
    at = Find(*at, key);
    if (at == nullptr) return nullptr;
  }
  return at;
}

int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  bool clamped = false;
  return TruncateTo<int32_t>(value, &clamped);
}

int64_t TruncateToInt64(double value) {
  if (std::isnan(value)) return 0;
  bool clamped = false;
  return TruncateTo<int64_t>(value, &clamped);
}

int32_t ToInt(const Json* value, int32_t def, JsonStatus* status) {
  return ReadInteger<int32_t>(value, def, status);
}

int64_t ToInt64(const Json* value, int64_t def, JsonStatus* status) {
  return ReadInteger<int64_t>(value, def, status);
}

double ToDouble(const Json* value, double def, JsonStatus* status) {
  if (value == nullptr || value->is_null()) {
    Set(status, JsonStatus::Missing);
    return def;
  }
  if (value->is_number()) {
    const double d = value->get<double>();
    if (std::isnan(d)) {
      Set(status, JsonStatus::WrongType);
      return def;
    }
    Set(status, JsonStatus::Ok);
    return d;
  }
  if (value->is_string()) {
    std::optional<int64_t> i;
    double d = 0;
    if (ParseNumberText(value->get_ref<const std::string&>(), &i, &d)) {
      Set(status, JsonStatus::Converted);
      return i ? static_cast<double>(*i) : d;
    }
  }
  Set(status, JsonStatus::WrongType);
  return def;
}

float ToFloat(const Json* value, float def, JsonStatus* status) {
  JsonStatus st = JsonStatus::Ok;
  double d = ToDouble(value, def, &st);
  Set(status, st);
  // A double beyond float's range has no float value; saturate rather than convert.
  if (d > std::numeric_limits<float>::max()) d = std::numeric_limits<float>::max();
  if (d < -std::numeric_limits<float>::max()) d = -std::numeric_limits<float>::max();
  return static_cast<float>(d);
}

bool ToBool(const Json* value, bool def, JsonStatus* status) {
  if (value == nullptr || value->is_null()) {
    Set(status, JsonStatus::Missing);
    return def;
  }
  if (value->is_boolean()) {
    Set(status, JsonStatus::Ok);
    return value->get<bool>();
  }
  if (value->is_number()) {
    const double d = value->get<double>();
    if (!std::isnan(d)) {
      Set(status, JsonStatus::Converted);
      return d != 0.0;
    }
  }
  if (value->is_string()) {
    std::string s(Trim(value->get_ref<const std::string&>()));
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "true" || s == "1") {
      Set(status, JsonStatus::Converted);
      return true;
    }
    if (s == "false" || s == "0") {
      Set(status, JsonStatus::Converted);
      return false;
    }
  }
  Set(status, JsonStatus::WrongType);
  return def;
}

std::string ToString(const Json* value, std::string_view def, JsonStatus* status) {
  if (value == nullptr || value->is_null()) {
    Set(status, JsonStatus::Missing);
    return std::string(def);
  }
  if (value->is_string()) {
    Set(status, JsonStatus::Ok);
    return value->get<std::string>();
  }
  if (value->is_number() || value->is_boolean()) {
    if (value->is_number_float() && !std::isfinite(value->get<double>())) {
      Set(status, JsonStatus::WrongType);
      return std::string(def);
    }
    Set(status, JsonStatus::Converted);
    return Dump(*value);
  }
  Set(status, JsonStatus::WrongType);
  return std::string(def);
}

int32_t GetInt(const Json& object, std::string_view key, int32_t def, JsonStatus* status) {
  return ToInt(Find(object, key), def, status);
}
int64_t GetInt64(const Json& object, std::string_view key, int64_t def, JsonStatus* status) {
  return ToInt64(Find(object, key), def, status);
}
double GetDouble(const Json& object, std::string_view key, double def, JsonStatus* status) {
  return ToDouble(Find(object, key), def, status);
}
float GetFloat(const Json& object, std::string_view key, float def, JsonStatus* status) {
  return ToFloat(Find(object, key), def, status);
}
bool GetBool(const Json& object, std::string_view key, bool def, JsonStatus* status) {
  return ToBool(Find(object, key), def, status);
}
std::string GetString(const Json& object, std::string_view key, std::string_view def, JsonStatus* status) {
  return ToString(Find(object, key), def, status);
}

bool Has(const Json& object, std::string_view key) {
  const Json* v = Find(object, key);
  return v != nullptr && !v->is_null();
}

}  // namespace lv::json

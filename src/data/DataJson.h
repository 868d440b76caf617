// Reading record fields from server JSON, on top of the client's shared number rules
// (platform/services/JsonUtil.h: integers truncated toward zero and saturated, numeric texts
// read as numbers). What those rules cannot read, and a key that is missing, throws
// DataJsonError naming the key; every fill catches it, logs it and keeps what it read before,
// so nothing of it leaves the record.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/services/JsonUtil.h"

namespace lv {

class DataJsonError : public std::runtime_error {
 public:
  DataJsonError(std::string key, const std::string& what) : std::runtime_error(what), key(std::move(key)) {}
  std::string key;
};

class DataJsonReader {
 public:
  // How values are read: by the shared rules above (a numeric text is a number, a number or a
  // boolean a text), or strictly by their JSON kind, for JSON whose keys have fixed kinds (a
  // number must be a JSON number, a text a JSON string, a boolean a JSON boolean; null is none
  // of them).
  enum class Kinds { Converted, Strict };

  explicit DataJsonReader(const nlohmann::ordered_json& json, std::string path = {},
                          Kinds kinds = Kinds::Converted)
      : json_(&json), path_(std::move(path)), kinds_(kinds) {}

  const nlohmann::ordered_json& json() const { return *json_; }
  const std::string& path() const { return path_; }
  bool IsObject() const { return json_->is_object(); }

  // The key is there, with any value (null included).
  bool Contains(std::string_view key) const;
  // The key is there with a value other than null: how optional keys are tested.
  bool Has(std::string_view key) const;

  const nlohmann::ordered_json& Value(std::string_view key) const;
  // A nested object (an error when absent or not an object), read the same way.
  DataJsonReader Object(std::string_view key) const;

  // A text; null gives the empty text, a number its decimal form.
  std::string Text(std::string_view key) const;
  // A text that may be absent: absent and null give no value.
  std::optional<std::string> OptionalText(std::string_view key) const;
  int32_t Int(std::string_view key) const;
  int64_t Int64(std::string_view key) const;
  double Double(std::string_view key) const;
  float Float(std::string_view key) const;
  bool Bool(std::string_view key) const;

  std::string KeyPath(std::string_view key) const;

 private:
  // In strict reading: an error unless `value` is of the kind `is` tests.
  void RequireKind(std::string_view key, bool is, const char* kind) const;

  const nlohmann::ordered_json* json_;
  std::string path_;
  Kinds kinds_;
};

namespace datajson {
// One value as a text (null gives the empty text); `key` only names it in the error.
std::string ToText(const nlohmann::ordered_json& value, const std::string& key);
// A compact dump that never throws (bad UTF-8 is replaced), for log lines.
std::string Dump(const nlohmann::ordered_json& value);
// Logs "<record>: <reason>" for a failed fill.
void LogFillError(std::string_view record, const DataJsonError& error);
}  // namespace datajson

}  // namespace lv

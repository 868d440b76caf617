#include "data/DataJson.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "data/DataEnvironment.h"

namespace lv {

using Json = nlohmann::ordered_json;

namespace {

[[noreturn]] void Fail(const std::string& key, const std::string& reason) {
  throw DataJsonError(key, "\"" + key + "\" " + reason);
}

// Truncates toward zero into [lo, hi]; anything outside is an error rather than a wrapped value.
template <class Int>
Int TruncatedInt(const Json& value, const std::string& key) {
  using Limits = std::numeric_limits<Int>;
  switch (value.type()) {
    case Json::value_t::number_integer: {
      const int64_t v = value.get<int64_t>();
      if (v < static_cast<int64_t>(Limits::min()) || v > static_cast<int64_t>(Limits::max()))
        Fail(key, "is out of range");
      return static_cast<Int>(v);
    }
    case Json::value_t::number_unsigned: {
      const uint64_t v = value.get<uint64_t>();
      if (v > static_cast<uint64_t>(Limits::max())) Fail(key, "is out of range");
      return static_cast<Int>(v);
    }
    case Json::value_t::number_float: {
      const double v = std::trunc(value.get<double>());
      // 2^31 and 2^63 are exact doubles, so the bounds compare exactly.
      const double upper = -static_cast<double>(Limits::min());
      if (!(v >= static_cast<double>(Limits::min()) && v < upper)) Fail(key, "is out of range");
      return static_cast<Int>(v);
    }
    case Json::value_t::discarded:
    case Json::value_t::null:
      Fail(key, "is null");
    default:
      Fail(key, "is not a number");
  }
}

}  // namespace

namespace datajson {

std::string ToText(const Json& value, const std::string& key) {
  switch (value.type()) {
    case Json::value_t::string:
      return value.get_ref<const std::string&>();
    case Json::value_t::null:
      return {};
    case Json::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case Json::value_t::number_float:
      return Dump(value);
    default:
      Fail(key, "is not a text");
  }
}

int32_t ToInt(const Json& value, const std::string& key) { return TruncatedInt<int32_t>(value, key); }

int64_t ToInt64(const Json& value, const std::string& key) { return TruncatedInt<int64_t>(value, key); }

double ToDouble(const Json& value, const std::string& key) {
  if (!value.is_number()) Fail(key, value.is_null() ? "is null" : "is not a number");
  return value.get<double>();
}

float ToFloat(const Json& value, const std::string& key) {
  const double v = ToDouble(value, key);
  if (!(std::fabs(v) <= FLT_MAX)) Fail(key, "is out of range");
  return static_cast<float>(v);
}

bool ToBool(const Json& value, const std::string& key) {
  if (!value.is_boolean()) Fail(key, value.is_null() ? "is null" : "is not a boolean");
  return value.get<bool>();
}

std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void LogFillError(std::string_view record, const DataJsonError& error) {
  std::string line(record);
  line += ": ";
  line += error.what();
  DataEnvironment::Log(line);
}

}  // namespace datajson

std::string DataJsonReader::KeyPath(std::string_view key) const {
  if (path_.empty()) return std::string(key);
  std::string full = path_;
  full += '.';
  full += key;
  return full;
}

bool DataJsonReader::Contains(std::string_view key) const {
  return json_->is_object() && json_->find(key) != json_->end();
}

bool DataJsonReader::Has(std::string_view key) const {
  if (!json_->is_object()) return false;
  auto found = json_->find(key);
  return found != json_->end() && !found->is_null();
}

const Json& DataJsonReader::Value(std::string_view key) const {
  if (!json_->is_object()) {
    if (path_.empty()) Fail(std::string(key), "cannot be read: the record is not an object");
    Fail(path_, "is not an object");
  }
  auto found = json_->find(key);
  if (found == json_->end()) Fail(KeyPath(key), "is missing");
  return *found;
}

DataJsonReader DataJsonReader::Object(std::string_view key) const {
  const Json& value = Value(key);
  if (!value.is_object()) Fail(KeyPath(key), "is not an object");
  return DataJsonReader(value, KeyPath(key));
}

std::string DataJsonReader::Text(std::string_view key) const {
  return datajson::ToText(Value(key), KeyPath(key));
}

std::optional<std::string> DataJsonReader::OptionalText(std::string_view key) const {
  if (!Has(key)) return std::nullopt;
  return datajson::ToText(Value(key), KeyPath(key));
}

int32_t DataJsonReader::Int(std::string_view key) const { return datajson::ToInt(Value(key), KeyPath(key)); }

int64_t DataJsonReader::Int64(std::string_view key) const {
  return datajson::ToInt64(Value(key), KeyPath(key));
}

double DataJsonReader::Double(std::string_view key) const {
  return datajson::ToDouble(Value(key), KeyPath(key));
}

float DataJsonReader::Float(std::string_view key) const {
  return datajson::ToFloat(Value(key), KeyPath(key));
}

bool DataJsonReader::Bool(std::string_view key) const { return datajson::ToBool(Value(key), KeyPath(key)); }

}  // namespace lv

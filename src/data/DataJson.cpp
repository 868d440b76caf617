#include "data/DataJson.h"

#include <cfloat>

#include "data/DataEnvironment.h"
#include "platform/services/JsonUtil.h"

namespace lv {

namespace {

[[noreturn]] void Fail(const std::string& key, const std::string& reason) {
  throw DataJsonError(key, "\"" + key + "\" " + reason);
}

// Missing here means a null value: the key itself was found before.
void Check(JsonStatus status, const std::string& key, const char* kind) {
  if (status == JsonStatus::Missing) Fail(key, "is null");
  if (status == JsonStatus::WrongType) Fail(key, std::string("is not ") + kind);
}

}  // namespace

namespace datajson {

std::string ToText(const Json& value, const std::string& key) {
  if (value.is_null()) return {};
  JsonStatus status = JsonStatus::Ok;
  std::string text = json::ToString(&value, {}, &status);
  Check(status, key, "a text");
  return text;
}

std::string Dump(const Json& value) { return json::Dump(value); }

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

bool DataJsonReader::Contains(std::string_view key) const { return json::Find(*json_, key) != nullptr; }

bool DataJsonReader::Has(std::string_view key) const { return json::Has(*json_, key); }

const Json& DataJsonReader::Value(std::string_view key) const {
  if (!json_->is_object()) {
    if (path_.empty()) Fail(std::string(key), "cannot be read: the record is not an object");
    Fail(path_, "is not an object");
  }
  const Json* found = json::Find(*json_, key);
  if (found == nullptr) Fail(KeyPath(key), "is missing");
  return *found;
}

DataJsonReader DataJsonReader::Object(std::string_view key) const {
  const Json& value = Value(key);
  if (!value.is_object()) Fail(KeyPath(key), "is not an object");
  return DataJsonReader(value, KeyPath(key), kinds_);
}

void DataJsonReader::RequireKind(std::string_view key, bool is, const char* kind) const {
  if (kinds_ == Kinds::Strict && !is) Fail(KeyPath(key), std::string("is not ") + kind);
}

std::string DataJsonReader::Text(std::string_view key) const {
  const Json& value = Value(key);
  RequireKind(key, value.is_string(), "a string");
  return datajson::ToText(value, KeyPath(key));
}

std::optional<std::string> DataJsonReader::OptionalText(std::string_view key) const {
  if (!Has(key)) return std::nullopt;
  return Text(key);
}

int32_t DataJsonReader::Int(std::string_view key) const {
  RequireKind(key, Value(key).is_number(), "a number");
  JsonStatus status = JsonStatus::Ok;
  const int32_t value = json::ToInt(&Value(key), 0, &status);
  Check(status, KeyPath(key), "a number");
  return value;
}

int64_t DataJsonReader::Int64(std::string_view key) const {
  RequireKind(key, Value(key).is_number(), "a number");
  JsonStatus status = JsonStatus::Ok;
  const int64_t value = json::ToInt64(&Value(key), 0, &status);
  Check(status, KeyPath(key), "a number");
  return value;
}

double DataJsonReader::Double(std::string_view key) const {
  RequireKind(key, Value(key).is_number(), "a number");
  JsonStatus status = JsonStatus::Ok;
  const double value = json::ToDouble(&Value(key), 0, &status);
  Check(status, KeyPath(key), "a number");
  return value;
}

float DataJsonReader::Float(std::string_view key) const {
  // Through a double, so that a value beyond the float range saturates like the integers do.
  const double value = Double(key);
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

bool DataJsonReader::Bool(std::string_view key) const {
  RequireKind(key, Value(key).is_boolean(), "a boolean");
  JsonStatus status = JsonStatus::Ok;
  const bool value = json::ToBool(&Value(key), false, &status);
  Check(status, KeyPath(key), "a boolean");
  return value;
}

}  // namespace lv

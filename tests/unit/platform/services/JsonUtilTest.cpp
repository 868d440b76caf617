#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/services/JsonUtil.h"

namespace lv {
namespace {

using S = JsonStatus;

const char* Name(S s) {
  switch (s) {
    case S::Ok:
      return "Ok";
    case S::Converted:
      return "Converted";
    case S::Missing:
      return "Missing";
    case S::WrongType:
      return "WrongType";
  }
  return "?";
}

TEST(JsonNumbers, IntegerRules) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Row {
    Json value;
    int32_t expected;
    S status;
  };
  const Row rows[] = {
      {42, 42, S::Ok},
      {-7, -7, S::Ok},
      {20.9, 20, S::Ok},
      {-20.9, -20, S::Ok},
      {0.99, 0, S::Ok},
      {2147483647, kMax, S::Ok},
      {2147483648LL, kMax, S::Converted},
      {-2147483649LL, kMin, S::Converted},
      {1e300, kMax, S::Converted},
      {-1e300, kMin, S::Converted},
      {std::numeric_limits<double>::infinity(), kMax, S::Converted},
      {std::numeric_limits<double>::quiet_NaN(), -1, S::WrongType},
      {18446744073709551615ULL, kMax, S::Converted},
      {"12", 12, S::Converted},
      {" -3 ", -3, S::Converted},
      {"+5", 5, S::Converted},
      {"20.9", 20, S::Converted},
      {"1e3", 1000, S::Converted},
      {"99999999999999999999", kMax, S::Converted},
      {"", -1, S::WrongType},
      {"abc", -1, S::WrongType},
      {"12px", -1, S::WrongType},
      {"0x10", -1, S::WrongType},
      {"inf", -1, S::WrongType},
      {"nan", -1, S::WrongType},
      {"1e999", -1, S::WrongType},
      {true, -1, S::WrongType},
      {Json::array({1}), -1, S::WrongType},
      {Json::object(), -1, S::WrongType},
      {nullptr, -1, S::Missing},
  };
  for (const auto& row : rows) {
    S st = S::Ok;
    EXPECT_EQ(json::ToInt(&row.value, -1, &st), row.expected) << row.value.dump();
    EXPECT_EQ(Name(st), Name(row.status)) << row.value.dump();
  }
}

TEST(JsonNumbers, WideIntegersKeepTheirDigits) {
  const Json big = "9007199254740993";  // not exact as a double
  EXPECT_EQ(json::ToInt64(&big), 9007199254740993LL);
  const Json ts = 1734912000.75;
  EXPECT_EQ(json::ToInt64(&ts), 1734912000LL);
  EXPECT_EQ(json::TruncateToInt32(-0.5), 0);
  EXPECT_EQ(json::TruncateToInt64(1e30), std::numeric_limits<int64_t>::max());
}

TEST(JsonNumbers, FloatsBoolsAndStrings) {
  struct Row {
    Json value;
    double asDouble;
    bool asBool;
    std::string asString;
    S doubleStatus, boolStatus, stringStatus;
  };
  const Row rows[] = {
      {1.5, 1.5, true, "1.5", S::Ok, S::Converted, S::Converted},
      {0, 0.0, false, "0", S::Ok, S::Converted, S::Converted},
      {"2.25", 2.25, false, "2.25", S::Converted, S::WrongType, S::Ok},
      {"true", -1.0, true, "true", S::WrongType, S::Converted, S::Ok},
      {"FALSE", -1.0, false, "FALSE", S::WrongType, S::Converted, S::Ok},
      {"1", 1.0, true, "1", S::Converted, S::Converted, S::Ok},
      {true, -1.0, true, "true", S::WrongType, S::Ok, S::Converted},
      {"yes", -1.0, false, "yes", S::WrongType, S::WrongType, S::Ok},
      {nullptr, -1.0, false, "dflt", S::Missing, S::Missing, S::Missing},
      {Json::array(), -1.0, false, "dflt", S::WrongType, S::WrongType, S::WrongType},
  };
  for (const auto& row : rows) {
    S ds, bs, ss;
    EXPECT_DOUBLE_EQ(json::ToDouble(&row.value, -1.0, &ds), row.asDouble) << row.value.dump();
    EXPECT_EQ(json::ToBool(&row.value, false, &bs), row.asBool) << row.value.dump();
    EXPECT_EQ(json::ToString(&row.value, "dflt", &ss), row.asString) << row.value.dump();
    EXPECT_EQ(Name(ds), Name(row.doubleStatus)) << "double of " << row.value.dump();
    EXPECT_EQ(Name(bs), Name(row.boolStatus)) << "bool of " << row.value.dump();
    EXPECT_EQ(Name(ss), Name(row.stringStatus)) << "string of " << row.value.dump();
  }
}

TEST(JsonAccess, MissingKeysAndNonObjectsNeverThrow) {
  Json reply;
  ASSERT_TRUE(json::Parse(R"({"data":{"player":{"gold":"150","gem":3.7,"pn":null}},"list":[1]})", reply));
  EXPECT_EQ(json::ToInt(json::FindPath(reply, {"data", "player", "gold"})), 150);
  EXPECT_EQ(json::ToInt(json::FindPath(reply, {"data", "player", "gem"})), 3);
  EXPECT_EQ(json::FindPath(reply, {"data", "nothing", "gold"}), nullptr);
  EXPECT_EQ(json::FindPath(reply, {"list", "0"}), nullptr);
  const Json& player = *json::FindPath(reply, {"data", "player"});
  S st;
  EXPECT_EQ(json::GetString(player, "pn", "none", &st), "none");
  EXPECT_EQ(st, S::Missing);
  EXPECT_FALSE(json::Has(player, "pn"));
  EXPECT_TRUE(json::Has(player, "gold"));
  EXPECT_EQ(json::GetInt(Json(5), "x", 9, &st), 9);  // not an object
  EXPECT_EQ(st, S::Missing);
  EXPECT_EQ(json::GetInt(reply["list"], "x", 8), 8);

  Json out;
  std::string error;
  EXPECT_FALSE(json::Parse("{\"a\":", out, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(out.is_null());
}

// Texts from the server or from disk are refused while they are parsed when they nest deeper
// or run longer than the limits, so no recursive copy or dump ever meets such a value.
TEST(JsonParse, RefusesTextsBeyondTheDepthAndSizeLimits) {
  auto nested = [](std::size_t depth, const char* open, const char* close, const char* inner) {
    std::string s;
    for (std::size_t i = 0; i < depth; ++i) s += open;
    s += inner;
    for (std::size_t i = 0; i < depth; ++i) s += close;
    return s;
  };
  const json::ParseLimits limits{8, 1000};
  struct Row {
    std::string text;
    bool ok;
  };
  const Row rows[] = {
      {nested(8, "[", "]", "1"), true},
      {nested(9, "[", "]", "1"), false},
      {nested(7, "{\"k\":", "}", "[]"), true},
      {nested(8, "{\"k\":", "}", "[]"), false},
      {"[" + nested(7, "[", "]", "") + "," + nested(8, "[", "]", "") + "]", false},
      {"\"" + std::string(997, 'x') + "\"", true},
      {"\"" + std::string(999, 'x') + "\"", false},
  };
  for (const Row& row : rows) {
    Json out = 5;
    std::string error;
    EXPECT_EQ(json::Parse(row.text, out, &error, limits), row.ok) << row.text.substr(0, 60);
    if (!row.ok) {
      EXPECT_TRUE(out.is_null());
      EXPECT_FALSE(error.empty());
    }
  }
  // The defaults: a few hundred kilobytes nested 100 000 deep is refused, not a crash.
  Json out;
  std::string error;
  EXPECT_FALSE(json::Parse(nested(100000, "[", "]", ""), out, &error));
  EXPECT_NE(error.find("deeper"), std::string::npos) << error;
  EXPECT_TRUE(json::Parse(nested(json::ParseLimits{}.maxDepth, "[", "]", ""), out));
}

TEST(JsonParse, BuildsTheSameValuesAsTheLibrary) {
  const char* texts[] = {
      R"({"b":1,"a":[true,false,null,-3,18446744073709551615,2.5e3,"ğ\u0041"],"b":{"z":{}},"e":[]})",
      R"([[],[{}],{"":""}])",
      "  42 ",
      "\"text\"",
  };
  for (const char* text : texts) {
    Json ours;
    ASSERT_TRUE(json::Parse(text, ours)) << text;
    EXPECT_EQ(ours.dump(), Json::parse(text).dump()) << text;
  }
  Json out;
  for (const char* bad : {"", "[1,]", "{\"a\" 1}", "[1] x", "nul"})
    EXPECT_FALSE(json::Parse(bad, out)) << bad;
}

// One bad character in a string becomes U+FFFD where it stands; the rest of the text is read.
TEST(JsonParse, BadCharactersInStringsBecomeReplacementCharacters) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string text, expected;
  } cases[] = {
      {"a lone high surrogate", R"(["a\ud800b"])", "a" + R + "b"},
      {"a lone high surrogate at the end", R"(["a\uD83D"])", "a" + R},
      {"a lone low surrogate", R"(["\udc00x"])", R + "x"},
      {"two high surrogates, then a pair", R"(["\ud800\ud83d\ude00"])", R + "\xF0\x9F\x98\x80"},
      {"a high surrogate before another escape", R"(["\ud800\n"])", R + "\n"},
      {"an escaped backslash before u", R"(["\\ud800"])", "\\ud800"},
      {"a byte that starts nothing",
       "[\"a\xFF"
       "b\"]",
       "a" + R + "b"},
      {"a truncated sequence before the quote", "[\"a\xE2\x82\"]", "a" + R + R},
      {"an encoded surrogate", "[\"\xED\xA0\x80\"]", R + R + R},
      {"an overlong slash", "[\"\xC0\xAF\"]", R + R},
      {"valid text untouched", "[\"ğ\xF0\x9F\x98\x80\\u00e7\"]", "ğ\xF0\x9F\x98\x80ç"},
  };
  for (const Case& c : cases) {
    Json out;
    std::string why;
    ASSERT_TRUE(json::Parse(c.text, out, &why)) << c.name << ": " << why;
    ASSERT_TRUE(out.is_array() && out.size() == 1 && out[0].is_string()) << c.name;
    EXPECT_EQ(out[0].get<std::string>(), c.expected) << c.name;
  }

  // Keys, and the values after the bad one, are read as well.
  Json message;
  ASSERT_TRUE(json::Parse(R"({"content":"hi \ud83d","mi\udfffd":"m1","time":5})", message));
  EXPECT_EQ(message["content"], "hi " + R);
  EXPECT_EQ(message["mi" + R + "d"], "m1");
  EXPECT_EQ(message["time"], 5);

  // Outside strings nothing is mended: such a text is still no JSON.
  Json out;
  for (const std::string& bad : {std::string("[1,\xFF]"), std::string("\xFF"), std::string(R"(["\ud800)")})
    EXPECT_FALSE(json::Parse(bad, out)) << bad;
  EXPECT_FALSE(json::RepairStrings(R"({"a":["b",1,"\u00e7"]})").has_value()) << "nothing to mend, no copy";
}

TEST(JsonAccess, DumpKeepsKeyOrderAndSurvivesBadUtf8) {
  Json j = Json::object();
  j["z"] = 1;
  j["a"] = std::string("bad \xff byte");
  j["m"] = "ğ";
  EXPECT_EQ(json::Dump(j), "{\"z\":1,\"a\":\"bad \xEF\xBF\xBD byte\",\"m\":\"ğ\"}");
}

}  // namespace
}  // namespace lv

TEST(JsonNumbers, FloatsBeyondFloatRangeSaturate) {
  const lv::Json huge = 1e300, tiny = -1e300, plain = 20.5;
  EXPECT_EQ(lv::json::ToFloat(&huge), std::numeric_limits<float>::max());
  EXPECT_EQ(lv::json::ToFloat(&tiny), -std::numeric_limits<float>::max());
  EXPECT_FLOAT_EQ(lv::json::ToFloat(&plain), 20.5f);
}

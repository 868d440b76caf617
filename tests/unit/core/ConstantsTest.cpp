#include <gtest/gtest.h>

#include "core/Constants.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;

Json FullReply() {
  return Json::parse(R"({
    "servertime": 1700000000,
    "data": {
      "store": {"action": {
        "FR_REQ": {"price": 25}, "DUEL_REQ": {"price": 175.7}, "BE_HOT": {"price": 120},
        "CH_LTR": {"price": 20.9, "bid": 15}}},
      "letters": {"tr": {"A": 1, "İ": 1, "I": 2, "Ğ": 8.5}, "en": {"A": 1, "Z": 10}},
      "biolength": 160, "fillratio": 0.55, "energymax": 30, "energycharge": 300,
      "gemtofillenergy": 12
    }})");
}

class ConstantsTest : public ::testing::Test {
 protected:
  void SetUp() override { Constants::ResetToDefaults(); }
  void TearDown() override { Constants::ResetToDefaults(); }
};

TEST_F(ConstantsTest, DefaultsBeforeTheParametersArrive) {
  EXPECT_EQ(Constants::FR_REQ, 20);
  EXPECT_EQ(Constants::DUEL_REQ, 150);
  EXPECT_EQ(Constants::BE_HOT, 100);
  EXPECT_EQ(Constants::CH_LTR, 20);
  EXPECT_EQ(Constants::CH_LTR_INC, 10);
  EXPECT_EQ(Constants::MAX_NUMBER_OF_PROFILE_PHOTOS, 10);
  EXPECT_EQ(Constants::biolenght, 140);
  EXPECT_FLOAT_EQ(Constants::fillratio, 0.4f);
  EXPECT_EQ(Constants::ENERGY_MAX, 0);
  EXPECT_TRUE(Constants::letterPoints.empty());
}

TEST_F(ConstantsTest, FullReplyIsAppliedWithNumbersTruncated) {
  Constants::Initialize(FullReply());
  EXPECT_EQ(Constants::FR_REQ, 25);
  EXPECT_EQ(Constants::DUEL_REQ, 175);
  EXPECT_EQ(Constants::BE_HOT, 120);
  EXPECT_EQ(Constants::CH_LTR, 20);  // 20.9 taken as 20
  EXPECT_EQ(Constants::CH_LTR_INC, 15);
  EXPECT_EQ(Constants::biolenght, 160);
  EXPECT_FLOAT_EQ(Constants::fillratio, 0.55f);
  EXPECT_EQ(Constants::ENERGY_MAX, 30);
  EXPECT_EQ(Constants::ENERGY_CHARGE_TIME, 300);
  EXPECT_EQ(Constants::ENERGY_FILL_GEM_AMOUNT, 12);
  EXPECT_EQ(Constants::LetterPoint("tr", "İ"), 1);
  EXPECT_EQ(Constants::LetterPoint("tr", "I"), 2);  // dotted and dotless are different letters
  EXPECT_EQ(Constants::LetterPoint("tr", "Ğ"), 8);
  EXPECT_EQ(Constants::LetterPoint("en", "Z"), 10);
  EXPECT_EQ(Constants::LetterPoint("en", "Q"), std::nullopt);
  EXPECT_EQ(Constants::LetterPoint("de", "A"), std::nullopt);
  EXPECT_EQ(Constants::MAX_NUMBER_OF_PROFILE_PHOTOS, 10);  // never sent
}

TEST_F(ConstantsTest, LettersForOneLanguageKeepTheOtherTable) {
  Constants::Initialize(FullReply());
  Json second = FullReply();
  second["data"]["letters"] = Json::parse(R"({"tr": {"A": 3}})");
  Constants::Initialize(second);
  EXPECT_EQ(Constants::letterPoints["tr"], (Constants::LetterTable{{"A", 3}}));  // replaced whole
  EXPECT_EQ(Constants::letterPoints["en"], (Constants::LetterTable{{"A", 1}, {"Z", 10}}));
}

TEST_F(ConstantsTest, MissingValueStopsTheUpdateThere) {
  const struct {
    const char* name;
    void (*cut)(Json&);
    int frReq, chLtrInc, bio, energyMax;
    bool lettersApplied;
  } cases[] = {
      {"no data", [](Json& j) { j.erase("data"); }, 20, 10, 140, 0, false},
      {"no bid", [](Json& j) { j["data"]["store"]["action"]["CH_LTR"].erase("bid"); }, 25, 10, 140, 0, false},
      {"price is text", [](Json& j) { j["data"]["store"]["action"]["BE_HOT"]["price"] = "x"; }, 25, 10, 140,
       0, false},
      {"no biolength", [](Json& j) { j["data"].erase("biolength"); }, 25, 15, 140, 0, true},
      {"no fillratio", [](Json& j) { j["data"].erase("fillratio"); }, 25, 15, 160, 0, true},
      {"no energycharge", [](Json& j) { j["data"].erase("energycharge"); }, 25, 15, 160, 30, true},
  };
  for (const auto& c : cases) {
    Constants::ResetToDefaults();
    Json reply = FullReply();
    c.cut(reply);
    Constants::Initialize(reply);
    EXPECT_EQ(Constants::FR_REQ, c.frReq) << c.name;
    EXPECT_EQ(Constants::CH_LTR_INC, c.chLtrInc) << c.name;
    EXPECT_EQ(Constants::biolenght, c.bio) << c.name;
    EXPECT_EQ(Constants::ENERGY_MAX, c.energyMax) << c.name;
    EXPECT_EQ(Constants::letterPoints.count("tr") == 1, c.lettersApplied) << c.name;
  }
}

TEST_F(ConstantsTest, OutOfRangeNumbersAreClampedNotWrapped) {
  Json reply = FullReply();
  reply["data"]["store"]["action"]["FR_REQ"]["price"] = 1e12;
  reply["data"]["store"]["action"]["DUEL_REQ"]["price"] = -99999999999LL;
  Constants::Initialize(reply);
  EXPECT_EQ(Constants::FR_REQ, 2147483647);
  EXPECT_EQ(Constants::DUEL_REQ, -2147483647 - 1);
}

}  // namespace
}  // namespace lv

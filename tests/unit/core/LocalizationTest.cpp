#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GlobalData.h"
#include "core/Localization.h"
#include "support/TempDir.h"

namespace lv {
namespace {

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Localization::textList.clear();
    ASSERT_TRUE(Localization::Init());
  }
  void TearDown() override { GlobalData::currentLanguage = "en"; }
};

TEST_F(LocalizationTest, EveryKeyHasBothTextsAndNothingElse) {
  ASSERT_EQ(Localization::Keys().size(), 158u);
  for (const auto& key : Localization::Keys()) {
    ASSERT_EQ(Localization::textList.count(key), 1u) << key;
    const auto& texts = Localization::textList.at(key);
    EXPECT_EQ(texts.size(), 2u) << key;
    EXPECT_FALSE(texts.count("tr") == 0 || texts.at("tr").empty()) << key;
    EXPECT_FALSE(texts.count("en") == 0 || texts.at("en").empty()) << key;
  }
  EXPECT_EQ(Localization::textList.size(), 158u);  // no key the code cannot name
}

TEST_F(LocalizationTest, LanguageSwitchesWithoutRebuilding) {
  GlobalData::currentLanguage = "tr";
  EXPECT_EQ(Localization::OKAY(), "Tamam");
  EXPECT_EQ(Localization::LETTROVEX(), "LETROVİKS");
  GlobalData::currentLanguage = "en";
  EXPECT_EQ(Localization::OKAY(), "Okay");
  EXPECT_EQ(Localization::Text("LETTROVEX"), "LETTROVEX");
}

TEST_F(LocalizationTest, TextsThatCallersDependOn) {
  for (const char* lang : {"tr", "en"}) {
    GlobalData::currentLanguage = lang;
    EXPECT_EQ(Localization::SEND_MESSAGE(), "...");
    EXPECT_EQ(Localization::ERROR_TEXT_WORD_CANNOT_BE_FOUND().back(), ' ');
    EXPECT_NE(Localization::NOTIFICATION_DESC_DUEL_REQUEST().find("%V0%"), std::string::npos);
    EXPECT_NE(Localization::GOLD_SHOP_DESCRIPTION().find("VALUE"), std::string::npos);
    EXPECT_NE(Localization::WARNING_MAX_NUMBER_OF_PROFILE_PICS_IS_REACHED_TEXT().find("VALUE_2"),
              std::string::npos);
    EXPECT_NE(Localization::REWARD_VIDEO_COMPLETED_TEXT().find("VALUE_1"), std::string::npos);
  }
  GlobalData::currentLanguage = "en";
  EXPECT_EQ(Localization::Text("NOTIFICATION_DESC_DUEL_REQUEST"),
            "Player named %V0% wants to play w\u0131th you one on one.");
  EXPECT_EQ(Localization::Text("INFO_REWARD_VIDEO"), "Watch Video Earn Gems");
}

TEST_F(LocalizationTest, UnknownKeyOrLanguageIsAnError) {
  EXPECT_THROW(Localization::Text("NO_SUCH_KEY"), std::out_of_range);
  GlobalData::currentLanguage = "de";
  EXPECT_THROW(Localization::OKAY(), std::out_of_range);
}

TEST_F(LocalizationTest, LaterEntryWinsAndUnreadableFileKeepsTheTable) {
  const auto dir = test::TestTmpRoot() / "localization";
  std::filesystem::create_directories(dir);
  const auto file = dir / "texts.json";
  std::ofstream(file) << R"({"OKAY": {"tr": "A", "en": "B"}, "OKAY": {"tr": "C", "en": "D"}})";
  ASSERT_TRUE(Localization::InitFromFile(file.string()));
  EXPECT_EQ(Localization::OKAY(), "D");
  EXPECT_FALSE(Localization::InitFromFile((dir / "missing.json").string()));
  std::ofstream(file) << "{ not json";
  EXPECT_FALSE(Localization::InitFromFile(file.string()));
  EXPECT_EQ(Localization::OKAY(), "D");
  EXPECT_EQ(Localization::CANCEL(), "Cancel");  // the rest of the table is still there
}

}  // namespace
}  // namespace lv

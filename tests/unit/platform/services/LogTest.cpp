#include <gtest/gtest.h>

#include "platform/services/Files.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "support/TempDir.h"

namespace lv {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    log::ForgetAllSecrets();
    log::Init(log::LogOptions{});
  }
  std::string Written() {
    log::Flush();
    return files::ReadFile(dir_ / "client.log").value_or("");
  }
  test::TempDir dir_;
};

TEST_F(LogTest, RedactionTable) {
  log::AddSecret("EAAB-the-token-1234");
  log::AddSecret("abc");  // too short to mask safely: ignored
  struct Row {
    const char* in;
    const char* out;
  };
  const Row rows[] = {
      {"token EAAB-the-token-1234 sent", "token *** sent"},
      {"twice EAAB-the-token-1234EAAB-the-token-1234", "twice ******"},
      {R"(LG_LV {"deviceid":"d1","access_token":"zzzz-not-registered","lang":"tr"})",
       R"(LG_LV {"deviceid":"d1","access_token":"***","lang":"tr"})"},
      {R"({"AccessTokenString" : "with \"escaped\" quote"})", R"({"AccessTokenString" : "***"})"},
      {"GET /me?fields=id&access_token=qqqq1111&x=1", "GET /me?fields=id&access_token=***&x=1"},
      {"Authorization: Bearer abc.def-ghi", "Authorization: Bearer ***"},
      {"[SocketIO] open abc", "[SocketIO] open abc"},
      {"[CHECK REQUEST] 12.5 10 30.1", "[CHECK REQUEST] 12.5 10 30.1"},
      {R"({"password":"a","token": "b", "mytoken":"c", "secret":1})",
       R"({"password":"***","token": "***", "mytoken":"c", "secret":1})"},
      {"x_token=abc mytoken=abc token=abc&secret=d e", "x_token=abc mytoken=abc token=***&secret=*** e"},
      {"OAuth\tq1.w2 XBearer zz Bearer", "OAuth *** XBearer zz Bearer"},
  };
  for (const auto& row : rows) EXPECT_EQ(log::Redact(row.in), row.out) << row.in;
}

// A reply dump can be hundreds of kilobytes long: redaction walks it once, whatever it holds.
TEST_F(LogTest, RedactsLinesOfHundredsOfKilobytes) {
  const std::string big(400000, 'q');
  const std::string deep(200000, '[');
  EXPECT_EQ(log::Redact(R"({"access_token":")" + big + R"(","x":")" + deep + R"("})"),
            R"({"access_token":"***","x":")" + deep + R"("})");
  EXPECT_EQ(log::Redact(R"({"token":"\")" + big), R"({"token":"\")" + big) << "no closing quote: left";
  EXPECT_EQ(log::Redact("GET /me?access_token=" + big + "&x=1"), "GET /me?access_token=***&x=1");
  EXPECT_EQ(log::Redact("Authorization: Bearer " + big + " done"), "Authorization: Bearer *** done");
  EXPECT_EQ(log::Redact(deep + " token " + deep), deep + " token " + deep);
}

// A JSON value goes into a line as json::ForLog and is dumped only when the line is written:
// a log that is off formats nothing, however large or deep the value.
TEST_F(LogTest, AJsonValueIsDumpedOnlyForALineThatIsWritten) {
  Json deep = Json::array();
  for (int i = 0; i < 200000; ++i) {
    Json outer = Json::array();
    outer.push_back(std::move(deep));
    deep = std::move(outer);
  }
  log::Init(log::LogOptions{false, (dir_ / "client.log").string(), "debug"});
  log::Debug("reply: {}", json::ForLog{deep});  // a dump would run out of stack
  log::Init(log::LogOptions{true, (dir_ / "client.log").string(), "debug"});
  log::Info("reply: {}", json::ForLog{Json{{"gold", 5}, {"access_token", "tok-secret-1"}}});
  const std::string text = Written();
  EXPECT_EQ(text.find("[[["), std::string::npos);
  EXPECT_NE(text.find(R"(reply: {"gold":5,"access_token":"***"})"), std::string::npos) << text;
}

TEST_F(LogTest, OffUntilAskedForAndSecretsNeverReachTheFile) {
  const auto file = (dir_ / "client.log").string();
  log::Init(log::LogOptions{false, file, "debug"});
  log::Info("[SocketIO] not written while off");
  EXPECT_FALSE(log::Enabled());

  log::Init(log::LogOptions{true, file, "debug"});
  log::AddSecret("SECRET-TOKEN-VALUE-42");
  log::Info("[SocketIO] token={} sent", "SECRET-TOKEN-VALUE-42");
  spdlog::info("direct call with SECRET-TOKEN-VALUE-42");  // the default logger is ours too
  log::Line("[CHECK REQUEST] {braces stay}");
  const std::string text = Written();
  EXPECT_EQ(text.find("not written"), std::string::npos);
  EXPECT_EQ(text.find("SECRET-TOKEN-VALUE-42"), std::string::npos);
  EXPECT_NE(text.find("[SocketIO] token=*** sent"), std::string::npos) << text;
  EXPECT_NE(text.find("direct call with ***"), std::string::npos) << text;
  EXPECT_NE(text.find("[CHECK REQUEST] {braces stay}"), std::string::npos) << text;
}

TEST_F(LogTest, ClientSwitchOffYieldsToTheCommandLine) {
  log::Init(log::LogOptions{true, (dir_ / "client.log").string(), "info"});
  log::ClientSwitchOff();
  EXPECT_TRUE(log::Enabled());
  log::Debug("below the level");
  log::Info("kept");
  const std::string text = Written();
  EXPECT_EQ(text.find("below the level"), std::string::npos);
  EXPECT_NE(text.find("kept"), std::string::npos);

  log::Init(log::LogOptions{});
  log::SetEnabled(true);
  log::ClientSwitchOff();
  EXPECT_FALSE(log::Enabled());
}

TEST_F(LogTest, UnwritableLogFileFallsBackToStandardError) {
  files::WriteFileAtomically(dir_ / "plain-file", "x");
  EXPECT_FALSE(log::Init(log::LogOptions{true, (dir_ / "plain-file" / "x.log").string(), "info"}));
  EXPECT_TRUE(log::Enabled());
}

}  // namespace
}  // namespace lv

// The social-network layer against the dev server's authorisation and graph endpoints: the
// browser path with the loopback redirect, a forged state, graph requests, stored sessions.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "scene/net/LoginSceneFixture.h"
#include "support/TempDir.h"

namespace lv::test {
namespace {

namespace fs = std::filesystem;

struct FacebookSdkTest : LoginSceneTest {
  fs::path dir;
  void SetUp() override {
    LoginSceneTest::SetUp();
    dir = MakeUniqueDir("sdk");
  }
  // The scene goes down before its directory. remove_all is given an error code so that a failed
  // clean-up does not throw a filesystem error out of TearDown.
  void TearDown() override {
    LoginSceneTest::TearDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A stand-in for the system browser: a shell script given the authorisation address.
  std::string Browser(const std::string& name, const std::string& body) {
    fs::path p = dir / name;
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when it is run; Linux refuses to execute a file that is still open
    // for writing.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    chmod(p.c_str(), 0700);
    return p.string();
  }
  FacebookSdk::Options Options(const std::string& browser) {
    FacebookSdk::Options o = FacebookSdk::OptionsFromSettings();
    // An empty command picks the headless path, where the SDK follows the address itself.
    o.followAuthorisationItself = browser.empty();
    if (!browser.empty()) o.browserCommand = browser;
    // Kept below the 20 seconds that LogIn pumps, so that the SDK's own time limit reports first
    // and the callback, which writes to LogIn's locals, runs before they are gone.
    o.loginTimeoutSeconds = 10;
    return o;
  }
  FacebookLoginResult LogIn() {
    bool done = false;
    FacebookLoginResult result;
    FacebookSdk::LogInWithReadPermissions({"public_profile", "user_photos"},
                                          [&](const FacebookLoginResult& r) {
                                            result = r;
                                            done = true;
                                          });
    EXPECT_TRUE(PumpUntil([&] { return done; }, 20));
    return result;
  }
  FacebookGraphResult Graph(const std::string& query) {
    bool done = false;
    FacebookGraphResult result;
    FacebookSdk::API(query, [&](const FacebookGraphResult& r) {
      result = r;
      done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done; }, 20));
    return result;
  }
};

TEST_F(FacebookSdkTest, BrowserSignInComesBackOnTheLoopbackRedirect) {
  // The "browser" follows the authorisation address's redirect to our listener, as a real one does.
  FacebookSdk::Configure(Options(Browser("browser.sh", "exec curl -s -L -o /dev/null \"$1\"")));
  FacebookSdk::Init({});
  ASSERT_FALSE(FacebookSdk::IsLoggedIn());
  FacebookLoginResult r = LogIn();
  ASSERT_TRUE(r.accessToken.has_value()) << r.error;
  EXPECT_EQ(r.accessToken->userId, "100000000000101");
  // An absolute time in seconds since 1970 and not a lifetime: 1.7e9 falls in November 2023, far
  // above any plausible number of seconds left to run.
  EXPECT_GT(r.accessToken->expirationTime, 1.7e9);
  EXPECT_TRUE(FacebookSdk::IsLoggedIn());
  EXPECT_EQ(FacebookSdk::CurrentAccessToken()->tokenString, r.accessToken->tokenString);
  // The session is kept for the next start, in the credential store only.
  const auto stored = Credentials().Get(FacebookSdk::kSessionCredential);
  ASSERT_TRUE(stored.has_value());
  EXPECT_NE(stored->find(r.accessToken->tokenString), std::string::npos);

  FacebookGraphResult albums = Graph("me/albums");
  ASSERT_TRUE(albums.ok()) << albums.error;
  EXPECT_EQ(albums.json["data"][1]["name"], "Profile Pictures");
}

TEST_F(FacebookSdkTest, ARedirectWithAnotherStateIsRefused) {
  // This "browser" swaps the state before it follows the redirect.
  FacebookSdk::Configure(Options(Browser("forger.sh",
                                         "loc=$(curl -s -o /dev/null -w '%{redirect_url}' \"$1\")\n"
                                         "exec curl -s -o /dev/null \"$(printf '%s' \"$loc\" | sed "
                                         "'s/state=[0-9a-f]*/state=0123456789abcdef0123456789abcdef/')\"")));
  // The script's first curl has no -L, so it only prints where the redirect leads; sed swaps the
  // state there, and the second curl delivers the altered address to the listener.
  FacebookSdk::Init({});
  FacebookLoginResult r = LogIn();
  EXPECT_FALSE(r.accessToken.has_value());
  // A message that names the state shows that the redirect arrived and was refused, not that the
  // login timed out.
  EXPECT_NE(r.error.find("state"), std::string::npos) << r.error;
  EXPECT_FALSE(FacebookSdk::IsLoggedIn());
  EXPECT_FALSE(Credentials().Get(FacebookSdk::kSessionCredential).has_value());
}

TEST_F(FacebookSdkTest, HeadlessSignInFollowsTheAuthorisationAddressItself) {
  FacebookSdk::Configure(Options(""));
  FacebookSdk::Init({});
  FacebookLoginResult r = LogIn();
  ASSERT_TRUE(r.accessToken.has_value()) << r.error;
  EXPECT_EQ(r.accessToken->userId, "100000000000101");

  FacebookGraphResult likes = Graph("me/likes?fields=picture{url},name,id");
  ASSERT_TRUE(likes.ok()) << likes.error;
  EXPECT_TRUE(likes.json["data"].is_array());
}

TEST_F(FacebookSdkTest, StoredSessionsAreRestoredUnlessExpired) {
  // A token the server itself issued, so that the two cases differ in their expiry alone.
  const auto issued = server->Admin("social", {{"issueToken", true}});
  ASSERT_TRUE(issued.contains("token"));
  struct Case {
    double expires;
    bool loggedIn;
  } cases[] = {{4102444800.0, true}, {1000.0, false}};
  // The expired case must stay last: the graph request after the loop relies on nobody being
  // logged in.
  for (const Case& c : cases) {
    // The reset keeps the pass before from deciding this one's result. The session then has to be
    // in the store before Init, which is what restores it.
    FacebookSdk::ResetForTesting();
    nlohmann::ordered_json session = {
        {"token", issued["token"]}, {"user_id", "100000000000101"}, {"expires", c.expires}};
    Credentials().Set(FacebookSdk::kSessionCredential, session.dump());
    bool ready = false;
    FacebookSdk::Init([&] { ready = true; });
    EXPECT_TRUE(FacebookSdk::IsInitialized());
    ASSERT_TRUE(PumpUntil([&] { return ready; }, 5));
    EXPECT_EQ(FacebookSdk::IsLoggedIn(), c.loggedIn);
    // An expired session is removed from the store and not merely ignored, so both checks follow
    // the same flag.
    EXPECT_EQ(Credentials().Get(FacebookSdk::kSessionCredential).has_value(), c.loggedIn);
  }
  // Without a token the graph answers with its error message.
  FacebookGraphResult me = Graph("me");
  EXPECT_FALSE(me.ok());
  EXPECT_NE(me.error.find("access token"), std::string::npos) << me.error;
}

}  // namespace
}  // namespace lv::test

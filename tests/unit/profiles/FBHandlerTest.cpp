// The social-network import against a scripted graph and a scripted game server.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "profiles/FBHandler.h"
#include "unit/core/CoreFixture.h"

namespace lv::test {
namespace {

using Json = FBHandler::Json;
using Outcome = FBHandler::Outcome;

// The trailing slash matters: the paging tests put this address in front of a path to make an
// absolute "next" link, and the scripted graph then looks the page up by the bare path, such as
// "me/albums?limit=1&after=X".
const std::string kGraph = "http://graph.test/v1/";

// Replaces the importer's hooks with lambdas over the members below. A test fills `answers` and
// `refuse`, runs an import, then reads `asked` and `sent`. The graph and server hooks answer
// before they return, so an import that needs no sign-in has ended when its call returns; a
// sign-in waits in `pendingSignIn`.
struct FBHandlerTest : CoreEngineTest {
  // Keys are matched whole, query included, so a test must spell the path just as the importer
  // asks it. A path that isn't here is answered with a graph error, not with an empty list.
  std::map<std::string, Json> answers;  // path -> answer; an "error" member makes a graph error
  std::vector<std::string> asked;       // graph paths, in order
  // Code and data of the server requests in order. Refused ones are recorded too.
  std::vector<std::pair<std::string, Json>> sent;
  std::map<std::string, std::string> refuse;  // request code -> server error
  // The hook reads this at the moment it is called, so a test can change it between two imports or
  // before it answers a sign-in.
  bool session = true;
  int signIns = 0;
  // Holds the latest sign-in callback until the test calls it with true or false. A further
  // sign-in would replace it, which is why `signIns` is counted as well.
  std::function<void(bool)> pendingSignIn;
  Json loadedSocial;
  FBHandler* fb = nullptr;

  // The hooks are static and their lambdas capture this fixture. They are reset here so that
  // nothing from an earlier test remains, and again in TearDown so that none is left pointing to a
  // destroyed fixture.
  void SetUp() override {
    CoreEngineTest::SetUp();
    FBHandler::ResetHooksForTesting();
    FBHandler::Hooks& h = FBHandler::hooks();
    h.graphAddress = [] { return kGraph; };
    h.hasSession = [this] { return session; };
    h.signIn = [this](std::function<void(bool)> done) {
      ++signIns;
      pendingSignIn = std::move(done);
    };
    // Gives one of three results: an error for an unknown path, the scripted error text, or status
    // 200 with the scripted JSON.
    h.graph = [this](const std::string& path, std::function<void(const FacebookGraphResult&)> done) {
      asked.push_back(path);
      FacebookGraphResult r;
      // Looks up with find because operator[] would add a null entry for an unknown path, and the
      // path would then count as known.
      auto it = answers.find(path);
      if (it == answers.end()) {
        r.error = "Unsupported get request.";
      } else if (it->second.contains("error")) {
        r.error = it->second["error"].get<std::string>();
      } else {
        r.status = 200;
        r.json = it->second;
      }
      // Runs the importer's continuation inside this call, so the next graph path is already in
      // `asked` before the hook returns.
      done(r);
    };
    // Records first, then calls either the error or the reply callback. The lost-connection
    // callback is never used.
    h.request = [this](const std::string& code, Json data, RequestReply cb, RequestError err, RequestLost) {
      sent.emplace_back(code, data);
      if (refuse.count(code)) return err(refuse[code]);
      // The social record gets its own reply shape, with an empty "photos" object that the tests
      // can find again in `loadedSocial`. The other codes get a minimal player.
      if (code == "G_SOCD") return cb(Json{{"data", {{"social", {{"photos", Json::object()}}}}}});
      cb(Json{{"data", {{"player", {{"pid", "me"}}}}}});
    };
    h.playerId = [] { return std::string("me"); };
    h.loadSocial = [this](const Json& social) { loadedSocial = social; };
    h.fillPlayer = [](const Json&) {};
    fb = FBHandler::Instance();
    ASSERT_NE(fb, nullptr);
  }
  void TearDown() override {
    FBHandler::ResetHooksForTesting();
    CoreEngineTest::TearDown();
  }

  void Albums(Json data) { answers["me/albums"] = Json{{"data", std::move(data)}}; }
  // Lists the cover album first, so the import has to find album 11 by its name and can't simply
  // take the first one.
  void ProfileAlbum(const std::vector<std::string>& photoIds) {
    Albums(Json::array(
        {{{"id", "10"}, {"name", "Cover Photos"}}, {{"id", "11"}, {"name", "Profile Pictures"}}}));
    // An explicit array, because a default Json is null: ProfileAlbum({}) must give an empty list
    // of photos, not a missing one.
    Json data = Json::array();
    for (const auto& id : photoIds) data.push_back({{"id", id}});
    answers["11?fields=photos"] = Json{{"id", "11"}, {"photos", {{"data", data}}}};
  }
  // Keeps the variants in the order given, so a test can put the widest one anywhere and can
  // repeat a width. The height is half the width.
  void Variants(const std::string& id, std::vector<std::pair<int, std::string>> widths) {
    Json images = Json::array();
    for (const auto& [w, src] : widths) images.push_back({{"width", w}, {"height", w / 2}, {"source", src}});
    answers[id + "?fields=images,height,width"] = Json{{"images", images}, {"id", id}};
  }
  // Returns the data of the first request with this code, or null when there was none. Tests that
  // run several imports clear `sent` in between, otherwise they would see the older request.
  Json Sent(const std::string& code) const {
    for (const auto& [c, d] : sent)
      if (c == code) return d;
    return nullptr;
  }

  // Runs one import and returns how it ended and whether its callback ran.
  std::pair<Outcome, bool> Photos(bool interactive = false) {
    // The callbacks write to these locals by reference, so the import must end before this
    // function returns. An interactive run without a session would still be waiting for its
    // sign-in, so the sign-in test calls the importer directly.
    Outcome outcome = Outcome::Done;
    bool called = false;
    fb->ImportPhotosFromFacebook([&] { called = true; }, [&](Outcome o) { outcome = o; }, interactive);
    return {outcome, called};
  }
  std::pair<Outcome, bool> Likes() {
    Outcome outcome = Outcome::Done;
    bool called = false;
    fb->ImportLikesFromFacebook([&] { called = true; }, [&](Outcome o) { outcome = o; });
    return {outcome, called};
  }
};

TEST_F(FBHandlerTest, PhotosOfTheProfileAlbumAreSentWithTheirWidestAndNarrowestVariants) {
  ProfileAlbum({"201", "202", "203", "204"});
  // The widest variant becomes "path" and the narrowest "icon", wherever they stand in the list:
  // 960 and 130 here.
  Variants("201", {{960, "a960"}, {130, "a130"}, {480, "a480"}});
  // On equal widths the first one listed wins at both ends: "first720" over "second720", and
  // "b100" over "b100late".
  Variants("202", {{720, "first720"}, {720, "second720"}, {100, "b100"}, {100, "b100late"}});
  answers["203?fields=images,height,width"] = Json{{"id", "203"}};  // no images: left out
  // No width is too large to be chosen: 2000000 still gives the path.
  Variants("204", {{2000000, "huge"}, {50, "c50"}});

  auto [outcome, called] = Photos();
  EXPECT_EQ(outcome, Outcome::Done);
  EXPECT_TRUE(called);
  const Json expected = Json::parse(R"({"photos":{
      "201":{"fb":true,"path":"a960","icon":"a130"},
      "202":{"fb":true,"path":"first720","icon":"b100"},
      "204":{"fb":true,"path":"huge","icon":"c50"}}})");
  EXPECT_EQ(Sent("S_UPH"), expected);
  EXPECT_EQ(Sent("S_UPH").dump(), expected.dump()) << "in the order listed";
  // The variants are asked one after another, in the album's order, after the album.
  EXPECT_EQ(asked,
            (std::vector<std::string>{"me/albums", "11?fields=photos", "201?fields=images,height,width",
                                      "202?fields=images,height,width", "203?fields=images,height,width",
                                      "204?fields=images,height,width"}));
  // The record's social data is read again once the server has the photos.
  ASSERT_EQ(sent.size(), 2u);
  // The upload comes first and the social data is read after it, for the player's own id. In the
  // other order the record would miss the new photos.
  EXPECT_EQ(sent[1].first, "G_SOCD");
  EXPECT_EQ(sent[1].second, (Json{{"pid", "me"}}));
  EXPECT_TRUE(loadedSocial.contains("photos"));
}

// The import still ends as Done and still sends its request, with an empty "photos" object.
TEST_F(FBHandlerTest, WithoutAnAlbumNamedExactlyProfilePicturesNoPhotosAreSent) {
  // Each name misses in one way: letter case, a missing "s", a trailing blank, or another album
  // altogether.
  for (const char* name : {"profile pictures", "Profile Picture", "Profile Pictures ", "Cover Photos"}) {
    sent.clear();
    Albums(Json::array({{{"id", "10"}, {"name", name}}}));
    EXPECT_EQ(Photos().first, Outcome::Done) << name;
    EXPECT_EQ(Sent("S_UPH"), Json::parse(R"({"photos":{}})")) << name;
  }
  sent.clear();
  // A missing "data" counts as an empty list of albums. For the likes the same answer is a
  // failure.
  answers["me/albums"] = Json::object();  // no "data" at all
  EXPECT_EQ(Photos().first, Outcome::Done);
  EXPECT_EQ(Sent("S_UPH"), Json::parse(R"({"photos":{}})"));
}

// A "next" link is followed when it begins with the graph address, which is cut off to give the
// path. A link to another host ends the list without failing the import, so the photos read up to
// there are sent.
TEST_F(FBHandlerTest, ListsAreReadPageByPageOnlyUnderTheGraphAddress) {
  // The album is on the second page of albums; its photos come on two pages.
  answers["me/albums"] = Json{{"data", Json::array({{{"id", "10"}, {"name", "Cover Photos"}}})},
                              {"paging", {{"next", kGraph + "me/albums?limit=1&after=X"}}}};
  answers["me/albums?limit=1&after=X"] =
      Json{{"data", Json::array({{{"id", "11"}, {"name", "Profile Pictures"}}})}};
  answers["11?fields=photos"] =
      Json{{"photos",
            {{"data", Json::array({{{"id", "1"}}})}, {"paging", {{"next", kGraph + "11/photos?after=Y"}}}}}};
  answers["11/photos?after=Y"] = Json{{"data", Json::array({{{"id", "2"}}})},
                                      {"paging", {{"next", "http://elsewhere.test/11/photos?after=Z"}}}};
  // A single variant is both the widest and the narrowest.
  Variants("1", {{10, "one"}});
  Variants("2", {{10, "two"}});
  EXPECT_EQ(Photos().first, Outcome::Done);
  // One photo from each page: "1" from the album's answer and "2" from the page after it.
  EXPECT_EQ(Sent("S_UPH")["photos"].size(), 2u);
  for (const auto& path : asked) EXPECT_EQ(path.find("elsewhere"), std::string::npos) << path;

  // A list that names itself as its next page is read once.
  sent.clear();
  // The "next" link leads back to the path just asked. The scripted graph answers at once, so
  // without a stop the import would ask for this page again and again and never return.
  answers[std::string("me/likes?fields=picture{url},name,id")] =
      Json{{"data", Json::array({{{"id", "5"}, {"name", "Loop"}}})},
           {"paging", {{"next", kGraph + "me/likes?fields=picture{url},name,id"}}}};
  EXPECT_EQ(Likes().first, Outcome::Done);
  EXPECT_EQ(Sent("S_FBL")["likes"].size(), 1u);
}

// One case for each stage of the photo import. At whichever stage the graph fails, no upload is
// sent and the success callback stays silent.
TEST_F(FBHandlerTest, AGraphFailureSendsNothingAndLeavesTheProfileAsItWas) {
  struct Case {
    const char* name;
    std::function<void(FBHandlerTest&)> arrange;
  } cases[] = {
      {"albums",
       [](FBHandlerTest& t) {
         t.answers["me/albums"] = Json{{"error", "Invalid OAuth access token."}};
       }},
      {"album photos",
       [](FBHandlerTest& t) {
         // The album is set up first because ProfileAlbum writes the answer for this same path.
         // The error then replaces it.
         t.ProfileAlbum({"1"});
         t.answers["11?fields=photos"] = Json{{"error", "An unexpected error has occurred."}};
       }},
      {"one photo's variants",
       [](FBHandlerTest& t) {
         t.ProfileAlbum({"1", "2"});
         // The first photo is read without trouble, yet it isn't sent alone: one failing photo
         // stops the whole upload.
         t.Variants("1", {{10, "one"}});  // "2" is unknown to the graph: an error answer
       }},
  };
  for (const auto& c : cases) {
    answers.clear();
    sent.clear();
    c.arrange(*this);
    auto [outcome, called] = Photos();
    EXPECT_EQ(outcome, Outcome::GraphFailed) << c.name;
    EXPECT_FALSE(called) << c.name;
    EXPECT_TRUE(sent.empty()) << c.name;
  }
}

TEST_F(FBHandlerTest, LikesAreSentIntactOrNotAtAll) {
  const std::string path = "me/likes?fields=picture{url},name,id";
  // The name contains quotes and backslashes, which must arrive unchanged. The address is taken
  // from picture.data.url, and a like without a picture is kept with an empty path.
  answers[path] = Json::parse(R"({"data":[
      {"picture":{"data":{"url":"http://p/1.png"}},"name":"Say \"hi\" \\ there","id":"71"},
      {"name":"No picture","id":"72"}]})");
  EXPECT_EQ(Likes(), std::make_pair(Outcome::Done, true));
  EXPECT_EQ(Sent("S_FBL"),
            Json::parse(R"({"likes":{"71":{"name":"Say \"hi\" \\ there","path":"http://p/1.png"},
                                                  "72":{"name":"No picture","path":""}}})"));

  sent.clear();
  // An empty list is a valid answer and is uploaded as an empty object, unlike the two failures
  // below.
  answers[path] = Json{{"data", Json::array()}};
  EXPECT_EQ(Likes().first, Outcome::Done);
  EXPECT_EQ(Sent("S_FBL"), Json::parse(R"({"likes":{}})"));

  // An error and an answer without "data" both end as GraphFailed, so neither can be mistaken for
  // a player without likes.
  for (Json failing : {Json{{"error", "Invalid OAuth access token."}}, Json::object()}) {
    sent.clear();
    answers[path] = failing;
    auto [outcome, called] = Likes();
    EXPECT_EQ(outcome, Outcome::GraphFailed) << failing.dump();
    EXPECT_FALSE(called);
    EXPECT_TRUE(sent.empty()) << failing.dump();
  }
}

TEST_F(FBHandlerTest, WithoutASessionOnlyTheOwnProfileAsksTheNetworkOnceForBothImports) {
  session = false;
  ProfileAlbum({});
  answers["me/likes?fields=picture{url},name,id"] = Json{{"data", Json::array()}};
  // Without the interactive flag a missing session ends the import at once as Cancelled, and no
  // sign-in is started.
  EXPECT_EQ(Photos(false).first, Outcome::Cancelled);
  EXPECT_EQ(signIns, 0);
  EXPECT_TRUE(sent.empty());

  // The own profile starts both imports at once: one sign-in serves both.
  std::vector<Outcome> ends;
  // The success callback may be empty; the outcome callback still reports the end.
  fb->ImportPhotosFromFacebook(
      {}, [&](Outcome o) { ends.push_back(o); }, true);
  fb->ImportLikesFromFacebook(
      {}, [&](Outcome o) { ends.push_back(o); }, true);
  EXPECT_EQ(signIns, 1);
  ASSERT_TRUE(pendingSignIn);
  // The session is set before the sign-in is answered, so an import that checks it again finds
  // one.
  session = true;
  // Moved out before the call, so a sign-in started from inside the callback could not overwrite
  // the function that is running.
  auto done = std::move(pendingSignIn);
  done(true);
  EXPECT_EQ(ends, (std::vector<Outcome>{Outcome::Done, Outcome::Done}));
  EXPECT_FALSE(Sent("S_UPH").is_null());
  EXPECT_FALSE(Sent("S_FBL").is_null());

  // Cancelled: neither import contacts the server.
  session = false;
  sent.clear();
  ends.clear();
  fb->ImportPhotosFromFacebook(
      {}, [&](Outcome o) { ends.push_back(o); }, true);
  fb->ImportLikesFromFacebook(
      {}, [&](Outcome o) { ends.push_back(o); }, true);
  // Two in total, so this pair added just one. It also shows that the finished sign-in no longer
  // counts as pending, or no new one would have started.
  EXPECT_EQ(signIns, 2);
  auto cancel = std::move(pendingSignIn);
  cancel(false);
  EXPECT_EQ(ends, (std::vector<Outcome>{Outcome::Cancelled, Outcome::Cancelled}));
  EXPECT_TRUE(sent.empty());
}

// The graph part succeeds here and the upload itself is refused. That has an outcome of its own,
// and the social data is not read again.
TEST_F(FBHandlerTest, AServerRefusalEndsTheImportWithoutItsCallback) {
  ProfileAlbum({});
  refuse["S_UPH"] = "Bad social content.";
  auto [outcome, called] = Photos();
  EXPECT_EQ(outcome, Outcome::ServerRefused);
  EXPECT_FALSE(called);
  EXPECT_TRUE(Sent("G_SOCD").is_null());
}

TEST_F(FBHandlerTest, TheForcedUpdateImportsThePhotosOnlyAfterTheLikes) {
  ProfileAlbum({});
  const std::string likes = "me/likes?fields=picture{url},name,id";
  // The album answers properly, so if the photo import had been started its upload would show up
  // in `sent`.
  answers[likes] = Json{{"error", "Invalid OAuth access token."}};
  FBHandler::ForcedUpdate();
  EXPECT_TRUE(sent.empty()) << "no likes, so no photos either";

  answers[likes] = Json{{"data", Json::array()}};
  FBHandler::ForcedUpdate();
  std::vector<std::string> codes;
  for (const auto& [code, data] : sent) codes.push_back(code);
  // The likes run to their end, including their own reading of the social data, before the photo
  // upload begins.
  EXPECT_EQ(codes, (std::vector<std::string>{"S_FBL", "G_SOCD", "S_UPH", "G_SOCD"}));
}

}  // namespace
}  // namespace lv::test

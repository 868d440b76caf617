// When the profile and the request popup offer a friendship or duel request.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/DataInteraction.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;

struct InteractionCase {
  const char* interaction;  // the "friend" or "duel" object as the server sends it
  bool mayRequest;
};

class InteractionRule : public ::testing::TestWithParam<InteractionCase> {};

TEST_P(InteractionRule, OfferedOnlyWhenNothingIsSharedOrPending) {
  const Json interaction = Json::parse(GetParam().interaction);
  EXPECT_EQ(MayRequestInteraction(&interaction), GetParam().mayRequest) << GetParam().interaction;
}

INSTANTIATE_TEST_SUITE_P(Replies, InteractionRule,
                         ::testing::Values(InteractionCase{R"({"active":false,"request":false})", true},
                                           InteractionCase{R"({"active":true,"request":false})", false},
                                           InteractionCase{R"({"active":false,"request":true})", false},
                                           // What the reply does not say is not taken as leave to ask.
                                           InteractionCase{R"({"active":false})", false},
                                           InteractionCase{R"({"request":false})", false},
                                           InteractionCase{R"({"active":false,"request":null})", false},
                                           InteractionCase{R"({"active":false,"request":"no"})", false},
                                           InteractionCase{R"({"active":0,"request":0})", true},
                                           InteractionCase{R"([])", false},
                                           InteractionCase{R"(null)", false}));

TEST(InteractionRule, NoObjectAtAllIsNoLeave) { EXPECT_FALSE(MayRequestInteraction(nullptr)); }

}  // namespace
}  // namespace lv

// The real client quits while the server streams large pushes at it. The Socket.IO thread is
// busy handing events to the main-thread queue at that moment; the exit must stop it before
// anything it posts to is gone. Run in the sanitizer build too, where a use after free at exit
// fails the run.
#include <gtest/gtest.h>

#include <string>

#include "e2e/E2EClient.h"

namespace lv::test {
namespace {

int ConnectedSockets(const DevServer& server) {
  Json clients = server.AdminGet("clients");
  return clients.is_object() && clients["clients"].is_array() ? static_cast<int>(clients["clients"].size())
                                                              : -1;
}

TEST(ClientExit, QuittingWhileLargePushesStreamInIsClean) {
  DevServer server;
  ASSERT_GT(server.port(), 0);
  constexpr int kPushBytes = 6 * 1024 * 1024;
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const fs::path home = MakeTempDir("quit-pushes");
    {
      Client client(server, home);
      ASSERT_TRUE(client.started());
      ASSERT_TRUE(Ok(client.Run("waitfor Panel/ButtonGuest visible 60", 90)));
      for (int i = 0; i < 200 && ConnectedSockets(server) < 1; ++i) client.Run("wait 0.05");
      ASSERT_EQ(ConnectedSockets(server), 1);
      Json pushed = server.Admin(
          "push",
          {{"all", true}, {"event", "OA_HPR"}, {"data", {{"n", run}}}, {"pad", kPushBytes}, {"repeat", 60}});
      ASSERT_TRUE(Ok(pushed)) << pushed.dump();
      client.Run("wait " + std::to_string(0.05 * run));
      ASSERT_TRUE(Ok(client.Run("quit", 30)));
      EXPECT_EQ(client.WaitForExit(60), 0);
    }
    const std::string errors = ReadFile(home / "stderr.txt");
    EXPECT_EQ(errors.find("AddressSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    for (int i = 0; i < 200 && ConnectedSockets(server) > 0; ++i) usleep(20 * 1000);
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(home, ec);
  }
}

}  // namespace
}  // namespace lv::test

#include <gtest/gtest.h>

#include "platform/services/Network.h"
#include "platform/services/Settings.h"

namespace lv {
namespace {

TEST(Network, UrlHostAndLoopback) {
  const std::pair<const char*, const char*> hosts[] = {
      {"http://127.0.0.1:5170", "127.0.0.1"},
      {"ws://[::1]:5170/socket.io/?EIO=4", "::1"},
      {"https://user:pw@game.example.com/x", "game.example.com"},
      {"localhost:80", "localhost"},
      {"http://example.com?q=1", "example.com"},
      {"", ""},
  };
  for (const auto& [url, host] : hosts) EXPECT_EQ(UrlHost(url), host) << url;

  for (const char* yes : {"127.0.0.1", "127.8.9.10", "::1", "[::1]", "localhost", "LOCALHOST"})
    EXPECT_TRUE(IsLoopbackHost(yes)) << yes;
  for (const char* no :
       {"128.0.0.1", "10.0.0.1", "::2", "example.com", "localhost.example.com", "", "127.0.0.1.nip.io"})
    EXPECT_FALSE(IsLoopbackHost(no)) << no;
}

TEST(Network, ALoopbackServerNeedsNoNetworkAndTheSettingForcesTheAnswer) {
  EXPECT_EQ(DetectReachability("http://127.0.0.1:5170"), NetworkReachability::ReachableViaLocalAreaNetwork);
  const Settings saved = CurrentSettings();
  Settings s;
  s.reachability = "none";
  SetCurrentSettings(s);
  EXPECT_EQ(InternetReachability(), NetworkReachability::NotReachable);
  s.reachability = "lan";
  s.server = "https://game.example.com";
  SetCurrentSettings(s);
  EXPECT_EQ(InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  s.reachability = "auto";
  s.server = "http://127.0.0.1:5170";
  SetCurrentSettings(s);
  EXPECT_EQ(InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  SetCurrentSettings(saved);
}

}  // namespace
}  // namespace lv

// Whether the device has a network at all (the watchdog's first question before it probes).
#pragma once

#include <string>
#include <string_view>

namespace lv {

enum class NetworkReachability {
  NotReachable,
  ReachableViaLocalAreaNetwork,  // a desktop has no carrier network; any up interface counts
};

// "auto" (the default setting `reachability`): reachable when a non-loopback interface is up with
// an address, or when the game server itself is on this machine (a loopback server needs no
// network). The settings values "none" and "lan" force the answer (QA runs of the offline path).
NetworkReachability InternetReachability();

// The answer of "auto" for a given server address (exposed for tests).
NetworkReachability DetectReachability(std::string_view serverUrl);

// True for 127.0.0.0/8, ::1 and localhost; `host` may carry IPv6 brackets.
bool IsLoopbackHost(std::string_view host);
// The host of a URL ("ws://[::1]:5170/x" -> "::1"); empty when there is none.
std::string UrlHost(std::string_view url);

}  // namespace lv

// The main-thread side of a SocketIOClient, the same in the desktop's and the page's: the
// handlers and the generation that tells current events from stale ones. Private to the two
// SocketIOClient.cpp files.
#pragma once

#include <spdlog/spdlog.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/socketio/SocketIOClient.h"

namespace lv {

struct SocketIOClient::Dispatch {
  std::unordered_map<std::string, std::shared_ptr<const std::vector<Handler>>> handlers;
  uint64_t generation = 0;

  void Run(uint64_t gen, const std::string& name, const nlohmann::ordered_json& data) {
    if (gen != generation) return;
    auto it = handlers.find(name);
    if (it == handlers.end()) return;
    auto list = it->second;  // a handler may add handlers while we iterate
    for (const auto& h : *list) {
      if (gen != generation) return;  // a handler closed the client
      try {
        h(name, data);
      } catch (const std::exception& e) {
        spdlog::error("[SocketIO] handler of \"{}\" threw: {}", name, e.what());
      }
    }
  }
};

}  // namespace lv

#include "data/DataEnvironment.h"

#include <spdlog/spdlog.h>

#include <chrono>

#include "data/DataPlayer.h"

namespace lv {

DataEnvironment::Hooks& DataEnvironment::hooks() {
  static Hooks instance;
  return instance;
}

double DataEnvironment::CurrentTime() {
  if (hooks().currentTime) return hooks().currentTime();
  using namespace std::chrono;
  return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()) /
         1000.0;
}

const DataPlayer* DataEnvironment::SignedInPlayer() {
  return hooks().signedInPlayer ? hooks().signedInPlayer() : nullptr;
}

std::optional<std::string> DataEnvironment::SignedInPlayerId() {
  const DataPlayer* player = SignedInPlayer();
  if (player == nullptr) return std::nullopt;
  return player->pid;
}

std::optional<std::string> DataEnvironment::FacebookAccessToken() {
  return hooks().facebookAccessToken ? hooks().facebookAccessToken() : std::nullopt;
}

void DataEnvironment::RaiseEvent(const std::string& name) {
  if (hooks().raiseEvent) hooks().raiseEvent(name);
}

int DataEnvironment::EnergyMax() { return hooks().energyMax ? hooks().energyMax() : 0; }

int DataEnvironment::EnergyChargeTime() { return hooks().energyChargeTime ? hooks().energyChargeTime() : 0; }

std::string DataEnvironment::Text(const std::string& key) { return hooks().text ? hooks().text(key) : key; }

bool DataEnvironment::LogEnabled() {
  return static_cast<bool>(hooks().log) || spdlog::should_log(spdlog::level::debug);
}

void DataEnvironment::Log(std::string_view line) {
  if (hooks().log) {
    hooks().log(line);
    return;
  }
  spdlog::debug("{}", line);
}

}  // namespace lv

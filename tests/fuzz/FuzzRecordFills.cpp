// libFuzzer target: the records' fills from server JSON. The first line names the fill, the
// rest is the JSON text (parsed the way every reply is). Nothing may crash, throw or trip the
// sanitizers, and a filled record must stay usable.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "data/DataChallenge.h"
#include "data/DataHotPlayer.h"
#include "data/DataPlayer.h"
#include "data/DataRequest.h"
#include "data/DataSingleMessage.h"
#include "data/DataWaitingBoard.h"
#include "fuzz/FuzzWorld.h"
#include "match/DataBoard.h"
#include "platform/services/JsonUtil.h"

using namespace lv;

namespace {

// Reads the filled record back, so that a fill leaving a bad letters or photos container shows up
// here under the sanitizers.
void Use(const DataPlayer& p) {
  (void)p.letters.size();
  for (const auto& photo : p.photos) (void)photo.sortValue();
}

// Runs the one fill that `name` picks; an unknown name does nothing. Some branches fill local
// records, others write into the shared GlobalData, which keeps the result until the caller resets
// the world.
void RunFill(std::string_view name, const Json& j) {
  GlobalData* g = GlobalData::Instance();
  if (name == "player") {
    DataPlayer p;
    p.Instantiate(j);
    p.UpdateEnergyState();
    Use(p);
  } else if (name == "letters") {
    DataPlayer p;
    p.UpdateLetters(j);
    p.SetLetterUpgrades(j);
    Use(p);
  } else if (name == "social") {
    DataPlayer p;
    p.LoadSocialData(j);
    Use(p);
  } else if (name == "challenge") {
    auto c = std::make_shared<DataChallenge>(j);
    // The same JSON again, so the update runs over fields that are already filled.
    c->updateChallenge(j);
    auto message = std::make_shared<DataSingleMessage>();
    if (message->Fill(j)) c->addSingleMessage(message);
    g->friendList.AddItem(c);
    g->friendList.Sort();
  } else if (name == "message") {
    auto message = std::make_shared<DataSingleMessage>();
    if (message->Fill(j)) {
      auto c = std::make_shared<DataChallenge>(message);
      g->friendList.AddItem(c);
    }
  } else if (name == "hot") {
    g->LoadHotPlayers(j);
    // Adds from the JSON just loaded, so the add meets a list that may already hold the same
    // players.
    g->addNewHotPlayerData(j);
  } else if (name == "request") {
    g->loadActiveDuelRequests(j);
    g->addSingleDuelRequest(j);
    g->loadActiveFriendRequests(j);
    g->addSingleFriendRequest(j);
  } else if (name == "waiting") {
    DataWaitingBoard w(j);
    (void)w.GetRowText();
  } else if (name == "board") {
    DataBoard b;
    if (b.Initialize(j, "me", 0.4f)) {
      b.ClearPlayingBoard();
      (void)b.GetBoardTypeText();
      // Walks the diagonal one step past both ends: for size 15, from (-1,-1) to (15,15). letterAt
      // must cope with such indexes.
      for (int32_t c = -1; c <= b.size; ++c) (void)b.letterAt(c, c);
    }
  } else if (name == "constants") {
    Constants::Initialize(j);
    (void)Constants::LetterPoint("en", "A");
    Constants::ResetToDefaults();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input, before RunFill uses the GlobalData instance without a null check.
  static fuzz::World& world = fuzz::World::Get();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nl = input.find('\n');
  if (nl == std::string_view::npos) return 0;
  Json j;
  if (!json::Parse(input.substr(nl + 1), j)) return 0;
  // For "player\n{}" nl is 6: the name is "player" and the JSON starts at offset 7.
  RunFill(input.substr(0, nl), j);
  world.Reset();
  return 0;
}

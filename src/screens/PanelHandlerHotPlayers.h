// The lobby's hot-player row: players who paid gems to be listed for a while, photo and name,
// the one whose period ends last first and expired ones below every running one. Tapping
// another player opens that player's profile. Beside the row, the join button offers the
// signed-in player to become hot for BE_HOT gems; while the player is hot its text counts down
// the remaining time instead, once a second.
//
// The row is rebuilt on every "G_HPBL" reply and on the pushes "OA_HPA", "OA_HPL" and "OA_HPR"
// while the lobby is enabled; a rebuild fills one row per frame from a snapshot of the list's
// keys, so rebuilds that overlap each work on their own snapshot.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "net/Requester.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class Element;
class Image;
class Text;

class PanelHandlerHotPlayers : public Behaviour {
 public:
  using Json = lv::Json;
  using Callback = std::function<void(const Json& reply)>;

  // Collaborators, wired by the scene that assembles the lobby.
  struct Hooks {
    // A player's small photo into an image (fbid may be empty); unset: nothing.
    std::function<void(Image* target, const std::string& fbid, const std::string& pid)> loadSmallPhoto;
    // The single-purchase popup: gem price, title, description, picture, confirm caption and
    // what confirming does; closePurchase fades it out. Unset: the action runs at once.
    std::function<void(int32_t amount, const std::string& title, const std::string& description,
                       const std::string& image, const std::string& confirmText,
                       std::function<void()> confirm)>
        openPurchase;
    std::function<void()> closePurchase;
    // The opponent profile of a player; unset: nothing happens.
    std::function<void(const std::string& pid)> showOpponentProfile;
    // The top bar's values; unset: "UPDATE_TOP" is raised.
    std::function<void()> setTopValues;
  };
  static Hooks& hooks();
  // The lobby's Requester, handed over by the lobby that holds this list; unset: the request layer.
  Requester request;

  static constexpr float kRowWidthPerHeight = 0.777f;  // a row's width for each unit of the area's height
  static constexpr const char* kTimerName = "UpdatePlayerHotTimer";

  int32_t preparedHotPlayerElementCount = 50;
  Prefab rowTemplate;          // root: a button; a name text; the photo in child(0)/child(0)/child(0)
  Element* area = nullptr;     // the hot-player area (its height sizes the rows)
  Element* content = nullptr;  // the row's scrolling content
  Element* buttonAddMeHot = nullptr;
  Text* textAddMeHot = nullptr;  // the join text; the countdown while the player is hot
  Text* textPrice = nullptr;     // the gem price under the join button
  std::string spriteHot = "icon_energy";
  double playerHotCounterEnd = 0;
  std::vector<Element*> rows;

  void GetHotPlayers();
  void updateHotPlayerList();
  CoroutineTask updateHotPlayerListEnum();
  void SetHotPlayersScrollPanelWidth(int32_t count);
  void UpdatePlayerHotTimer();
  void hotPlayerDuelRequest(const std::string& tempPid);
  void JoinHotPlayers();
  void RequestJoinHotPlayers();
  void instantiateHotPlayerBases();
  void ClearHotPlayerList();
  // The countdown's text for s whole seconds left: HH:MM:SS from two hours, else MM:SS.
  static std::string CountdownText(int64_t s);
  float rowWidth() const;
  // Rebuilds started and finished (overlapping ones included).
  int32_t rebuildsRunning() const { return running_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnHotPlayerEvent();
  void Send(const std::string& code, Callback cb);
  void AddLists(const Json& reply);
  int32_t running_ = 0;
  std::vector<Subscription> subscriptions_;  // the pushes heard while enabled
};

// The row's parts in the lobby's hot-player area (built by BuildHotPlayerRow).
struct HotPlayerRowParts {
  PanelHandlerHotPlayers* controller = nullptr;
  Text* title = nullptr;
  Element* joinButton = nullptr;
  Text* joinText = nullptr;
  Text* price = nullptr;
};
// Builds the hot-player row into `area` (the lobby's hot-player area, whose height sizes the
// rows); the join button calls JoinHotPlayers.
HotPlayerRowParts BuildHotPlayerRow(Element& area);

}  // namespace lv

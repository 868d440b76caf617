// The requests screen (the Invites screen): the duel and friendship requests the player
// received, in two tabs with their counts as badges. Each row accepts or refuses one request;
// the accept-all button takes every request of the tab. The duel requests are fetched when the
// scene starts, the friendship requests the first time their tab opens; afterwards the lists
// change through pushes, answers and accept-all.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "data/DataRequest.h"
#include "data/LVDataContainer.h"
#include "net/Requester.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class Button;
class Element;
class Image;
class Text;

// One row: the inviter's photo, name and profile text, the request's kind and language, and
// the accept and delete buttons.
class InviteRowHandler : public Behaviour {
 public:
  Image* opponentImage = nullptr;
  Text* textTitle = nullptr;
  Text* textDiscription = nullptr;
  Image* iconRequest = nullptr;
  Image* imageFlag = nullptr;
  Button* buttonAccept = nullptr;
  Button* buttonDelete = nullptr;
  Text* textAcceptButton = nullptr;
  std::string opponentId;
  bool isFriendship = false;

  // The opponent profile for opponentId (set by the screen).
  std::function<void(const std::string& pid)> openProfile;
  // Bound to the row's picture and name.
  void OpenOponentProfile();
};

class PanelHandlerInvites : public Behaviour {
 public:
  using Json = nlohmann::ordered_json;
  using Requests = LVDataContainer<std::shared_ptr<DataRequest>>;

  static PanelHandlerInvites* Instance();

  // Collaborators, wired by the scene. Unset, each does nothing.
  struct Hooks {
    Requester request;                   // unset: the request layer
    std::function<void()> updateBadges;  // the bottom bar's badges
    std::function<void(const std::string& pid)> openOpponentProfile;
  };
  static Hooks& hooks();

  // State.
  bool isDuelRequest = true;
  Requests* requests = nullptr;  // the selected tab's container
  std::vector<InviteRowHandler*> requestRows;
  std::map<std::string, InviteRowHandler*> rowInvites;
  bool didRequestSendForFriendshipRequests = false;
  std::map<std::string, std::string> flagMap;
  std::vector<std::string> flagList{"flag_az", "flag_en", "flag_fr", "flag_it", "flag_tr"};
  std::string spriteDuel = "icon_duel";
  std::string spriteFriendship = "icon_friendship";
  float rowHeight = 80;
  float rowSpace = 10;
  Color selectedTabColour{1, 1, 1, 1};
  Color deselectedTabColour{1, 1, 1, 0.35f};

  // Layout, wired by the layout.
  Element* panelBase = nullptr;
  Element* panelInviteScroll = nullptr;  // the scrolling content
  Prefab rowTemplate;                    // builds a row with its InviteRowHandler
  Text* textInviteCount = nullptr;
  Text* textNoRequests = nullptr;
  Element* buttonAcceptAll = nullptr;
  Text* textAcceptAll = nullptr;
  Image* duelsButtonBack = nullptr;
  Image* friendsButtonBack = nullptr;
  Text* textDuels = nullptr;
  Text* textFriends = nullptr;
  Element* badgeDuels = nullptr;
  Text* textBadgeDuels = nullptr;
  Element* badgeFriends = nullptr;
  Text* textBadgeFriends = nullptr;

  void InitAfterLogin();
  void ShowPanel();
  void HidePanel();
  void FadeOutPanels();

  void ButtonClickDuels();
  void ButtonClickFriendships();
  void ButtonClickAcceptAllInvites();
  void AcceptRequest(const std::string& pid, const std::string& key);
  void RefuseRequest(const std::string& pid, const std::string& key);

  void InitializeRows();
  void RemoveRowWithKey(const std::string& key);
  void SetTotalNumber();
  void UpdateInviteCounts();

  // Reply handlers.
  void OnDuelRequests(const Json& reply);
  void OnFriendRequests(const Json& reply);
  void OnRequestCounts(const Json& reply);

  // The height of the scrolling content for n rows.
  float ContentHeight(int n) const { return rowSpace + (rowHeight + rowSpace) * static_cast<float>(n); }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnRequestPushed(bool duel);
  void Redraw();
  void OnDuelPushed() { OnRequestPushed(true); }
  void OnFriendPushed() { OnRequestPushed(false); }
  void Answered(bool duel, const std::string& key, bool accepted);
  InviteRowHandler* RowAt(size_t index);
  void SetTabColours();
  void UpdateBadges();

  std::set<std::string> answering_;  // keys whose accept or refuse is on its way
  bool duplicate_ = false;
  std::vector<Subscription> subscriptions_;  // the pushes heard while enabled
};

// Builds the requests screen under the lobby's screen area (hidden until shown).
PanelHandlerInvites* BuildPanelHandlerInvites(Element& screens);

}  // namespace lv

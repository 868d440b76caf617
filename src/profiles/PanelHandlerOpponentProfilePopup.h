// The opponent profile: another player's name, level, age and gender, place and profile text,
// the large picture and the two small ones over the head-to-head score table, the player's
// photos and liked pages in two recycling strips, the photo viewer behind a thumbnail, the
// friendship and duel requests with their prices, and reporting and blocking the player.
//
// Every ShowPanel starts from an emptied screen and asks the server three things (what the two
// players share, the profile with the head-to-head record, the photos and likes); the replies
// fill it in as they come. A reply that belongs to a player shown before is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/DataPlayer.h"
#include "data/LVDataContainer.h"
#include "net/Requester.h"
#include "platform/render/Sprite.h"
#include "platform/services/JsonUtil.h"
#include "profiles/PanelHandlerZoomedPhotoScroller.h"
#include "screens/PanelHandler.h"
#include "screens/PanelHandlerOptimizedScroller.h"
#include "screens/Popups.h"

namespace lv {

class ButtonPurchaseHandler;
class DataChallenge;
class Element;
class Image;
class Text;

class PanelHandlerOpponentProfilePopup : public PanelHandler,
                                         public PanelHandlerZoomedPhotoScrollerDelegate,
                                         public PanelHandlerOptimizedScrollerDelegate {
 public:
  using Json = nlohmann::ordered_json;
  using Reply = std::function<void(const Json& reply)>;
  using Error = std::function<void(const std::string& error)>;

  static PanelHandlerOpponentProfilePopup* Instance();

  // Collaborators, wired by the scene. Unset, each falls back to what is noted.
  struct Hooks {
    Requester request;                   // unset: the request layer
    Popups popups;                       // confirmations and the loading popup
    std::function<void()> setTopValues;  // the top bar; unset: nothing
    // A player's small or large profile picture into an image; unset: nothing.
    std::function<void(Image*, const std::string& fbid, const std::string& pid)> loadSmallPhoto;
    std::function<void(Image*, const std::string& fbid, const std::string& pid)> loadLargePhoto;
    // The report-or-block question (title, name, info, confirm, cancel, action); unset: the
    // action runs at once.
    std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                       const std::string&, std::function<void()>)>
        askReportBlock;
    // After a block: the blocked player's waiting requests leave the lists; unset: nothing.
    std::function<void(const std::string& pid)> forgetRequestsOf;
    // Lets the picture memory nothing shows any more go (on closing); unset: nothing.
    std::function<void()> releasePictures;
  };
  static Hooks& hooks();

  // Wired by the layout.
  Text* textOpponentName = nullptr;
  Text* textOpponentBio = nullptr;
  Image* imageOpponentBig = nullptr;
  Image* imageOpponentBigBack = nullptr;
  Image* imagePlayerSmall = nullptr;
  Image* imageOpponentSmall = nullptr;
  Element* buttonFriendship = nullptr;  // carries priceFriendship
  Element* buttonDuel = nullptr;        // carries priceDuel
  ButtonPurchaseHandler* priceFriendship = nullptr;
  ButtonPurchaseHandler* priceDuel = nullptr;
  Element* buttonAddFriend = nullptr;    // holds buttonFriendship
  Element* buttonRequestDuel = nullptr;  // holds buttonDuel
  // How far from the card's middle each of the two request buttons sits when both show; one
  // alone sits in the middle.
  float requestButtonsOffset = 110;
  // Said in the strips when the player has no photos or no liked pages.
  Text* textNoPhotos = nullptr;
  Text* textNoLikes = nullptr;
  Text* textButtonReport = nullptr;
  Text* textButtonBlock = nullptr;
  Text* textOpponentNameRow = nullptr;
  Text* textPlayerNameRow = nullptr;
  Text* textTitleScores = nullptr;
  Text* textLevel = nullptr;
  Text* textLocation = nullptr;
  Text* textAgeGender = nullptr;
  PanelHandlerOptimizedScroller* otherPhotosOptimizedScroller = nullptr;
  PanelHandlerOptimizedScroller* likesOptimizedScroller = nullptr;
  std::array<std::array<Text*, 3>, 4> statsRowText{};  // title, value, description of each row
  PanelHandlerZoomedPhotoScroller* panelProfilePhotoDetail = nullptr;

  LVDataContainer<PhotoItem> opponentPhotos{false, false};
  LVDataContainer<FBLikeItem> opponentFBLikes{false, false};
  SpritePtr emptyPhotoSprite;

  void ShowPanel(const std::string& opponentId);
  void ButtonCloseClick();
  void closePhotoDetailPanel();
  void openPhotoDetailPanelWithIndex(int32_t index);
  // The report and block buttons: each asks first, then sends.
  void buttonReportClicked();
  void buttonBlockClicked();
  // The head-to-head record cannot be had without a profile: no other picture to page through.
  void showNextProfilePic() {}
  void showPreviousProfilePic() {}

  const std::string& shownPlayerId() const { return opponentId_; }
  bool isBlocked() const { return blocked_; }
  // The photos and likes of the player shown have come.
  bool socialLoaded() const { return socialLoaded_; }

  // The photo viewer's data source.
  int32_t totalImageCount() override;
  std::string getImagePathForIndex(int32_t index) override;
  // The strips' data source.
  int32_t totalImageCount(PanelHandlerOptimizedScroller* sender) override;
  std::string getImagePathForIndex(PanelHandlerOptimizedScroller* sender, int32_t index) override;
  std::string getTextForIndex(PanelHandlerOptimizedScroller* sender, int32_t index) override;
  std::function<void()> getTapCallback(PanelHandlerOptimizedScroller* sender, int32_t index) override;

  // Age and gender as the header shows them: "25 ♂", " ♀", "31", "".
  static std::string AgeGenderText(const Json& profile);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Send(const std::string& code, Json data, Reply reply, Error error = {});
  void CheckInteraction();
  void OnProfile(const Json& reply);
  void OnProfileError();
  void OnSocial(const Json& reply);
  void ReloadStrips();
  void SetInteractionButtonFunctions(const std::string& opponentid);
  void RequestSent(bool duel);
  void WriteBlockLabel();
  void PlaceRequestButtons();
  void ShowEmptyStrips();
  void SetPictures(const SpritePtr& sprite);
  void Appear();

  std::string opponentId_;
  std::string opponentName_;
  std::shared_ptr<DataChallenge> challenge_;
  bool blocked_ = false;
  bool socialLoaded_ = false;
  bool asking_ = false;  // a paid request is on its way
  bool duplicate_ = false;
};

// Builds the popup under `parent` (hidden until shown), with its two strips and the viewer.
PanelHandlerOpponentProfilePopup* BuildOpponentProfilePopup(Element& parent);

}  // namespace lv

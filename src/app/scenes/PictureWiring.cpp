#include "app/scenes/PictureWiring.h"

#include "app/automation/Automation.h"
#include "app/scenes/LoginScene.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "data/DataHotPlayer.h"
#include "data/DataWaitingBoard.h"
#include "economy/ButtonPurchaseHandler.h"
#include "economy/PanelHandlerSinglePurchasePopup.h"
#include "match/PanelHandlerBoard.h"
#include "match/PanelHandlerRaundIntro.h"
#include "match/PanelHandlerScoreScreen.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profiles/WebImageController.h"
#include "screens/BackButtonHandler.h"
#include "screens/OpponentProfileLink.h"
#include "screens/PanelHandlerHotPlayers.h"
#include "screens/PanelHandlerTop.h"
#include "screens/PanelHandlerWaitingBoards.h"
#include "screens/PanelMainMenu.h"
#include "screens/PlayerPhoto.h"
#include "screens/Popups.h"

namespace lv::app {

void LoadSmallPlayerPhoto(Image* image, const std::string& fbid, const std::string& pid) {
  if (WebImageController* pictures = WebImageController::Instance()) {
    pictures->loadSmallProfilePhoto(image, fbid, pid);
  } else if (image) {
    image->sprite = WebImageController::Avatar(pid);
  }
}

void LoadLargePlayerPhoto(Image* image, const std::string& fbid, const std::string& pid) {
  if (WebImageController* pictures = WebImageController::Instance()) {
    pictures->loadLargeProfilePhoto(image, fbid, pid);
  } else if (image) {
    image->sprite = WebImageController::Avatar(pid);
  }
}

namespace {

void WireLobbyLists() {
  PanelHandlerWaitingBoards::Hooks& wb = PanelHandlerWaitingBoards::hooks();
  wb.loadSmallPhoto = &LoadSmallPlayerPhoto;
  wb.flagFor = [](const std::string& lang) {
    PanelMainMenu* menu = PanelMainMenu::Instance();
    if (!menu) return std::string();
    auto it = menu->flagMap.find(lang);
    return it == menu->flagMap.end() ? std::string() : it->second;
  };
  wb.fade = [](CanvasGroup* panel, float from, float to, float time, std::function<void()> then) {
    if (PanelMainMenu* menu = PanelMainMenu::Instance())
      menu->FadeAlphaFromTo(panel, from, to, time, 0, std::move(then));
  };

  BackButtonHandler::Hooks& back = BackButtonHandler::hooks();
  back.overlayBack = [previous = back.overlayBack] {
    PanelMainMenu* menu = PanelMainMenu::Instance();
    PanelHandlerWaitingBoards* boards = menu ? menu->waitingBoards : nullptr;
    if (boards && boards->panelWaitingBoards && boards->panelWaitingBoards->activeInHierarchy() &&
        !boards->isClosing()) {
      boards->ButtonClickCloseWaitingBoards();
      return true;
    }
    return previous && previous();
  };

  PanelHandlerHotPlayers::Hooks& hot = PanelHandlerHotPlayers::hooks();
  hot.loadSmallPhoto = &LoadSmallPlayerPhoto;
  hot.showOpponentProfile = &profile::ShowOpponentProfile;
  hot.openPurchase = [](int32_t amount, const std::string& title, const std::string& description,
                        const std::string& image, const std::string& confirmText,
                        std::function<void()> confirm) {
    if (PanelHandlerSinglePurchasePopup* popup = PanelHandlerSinglePurchasePopup::Instance()) {
      popup->ShowPanel(ButtonPurchaseHandler::Currency::Gem, title, description, amount, image, confirmText,
                       std::move(confirm));
    } else {
      // A scene without the purchase popup still asks before it spends the gems.
      ScenePopups().Ask(title,
                        description + "\n" + std::to_string(amount) + " " + Localization::CRYSTAL_SHOP_NAME(),
                        confirmText, Localization::CANCEL(), std::move(confirm));
    }
  };
  hot.closePurchase = [] {
    if (PanelHandlerSinglePurchasePopup* popup = PanelHandlerSinglePurchasePopup::Instance())
      popup->ButtonClickClose();
  };
  hot.setTopValues = [] {
    if (PanelHandlerTop* top = PanelHandlerTop::Instance()) top->SetValues();
  };
}

automation::Json PictureState() {
  automation::Json out = automation::Json::object();
  // Asking makes nothing: no service yet, no counts.
  WebImageController* pictures = WebImageController::Existing();
  if (!pictures) return out;
  const auto& c = pictures->counters();
  out["queued"] = pictures->processList.size();
  out["downloading"] = pictures->isProcessing;
  out["downloads"] = c.downloads;
  out["failed"] = c.failed;
  out["diskHits"] = c.diskHits;
  out["memoryHits"] = c.memoryHits;
  return out;
}

// What the lobby's lists hold and show (the tree shows the texts).
automation::Json LobbyListState() {
  automation::Json out = automation::Json::object();
  GlobalData* gd = GlobalData::Instance();
  PanelMainMenu* menu = PanelMainMenu::Instance();
  if (gd) {
    out["hotPlayers"] = gd->hotPlayerList.Count();
    out["waitingBoards"] = gd->waitingBoardList.size();
  }
  if (menu && menu->hotPlayers) {
    int shown = 0;
    automation::Json photos = automation::Json::array();
    for (Element* row : menu->hotPlayers->rows) {
      if (!row->activeSelf()) continue;
      ++shown;
      Element* photo = row->find("PP/Mask/ImageProfile");
      Image* image = photo ? photo->get<Image>() : nullptr;
      photos.push_back(image && image->sprite ? image->sprite->name() : "");
    }
    out["hotRowsShown"] = shown;
    out["hotPhotos"] = photos;  // sprite names: an address for a photo, "avatar_N" for an avatar
  }
  if (menu && menu->waitingBoards) out["waitingRowsShown"] = menu->waitingBoards->shownRows();
  return out;
}

}  // namespace

void WirePictures() {
  PanelMainMenu::hooks().loadPlayerPhoto = &LoadLargePlayerPhoto;
  PanelHandlerBoard::hooks().loadPlayerPhoto = &LoadSmallPlayerPhoto;
  PanelHandlerScoreScreen::hooks().loadPlayerPhoto = &LoadSmallPlayerPhoto;
  PanelHandlerRaundIntro::loadPlayerPhoto() = &LoadSmallPlayerPhoto;
  // The screens that ask through the shared photo call (the social screens) get photos too.
  photo::SetLoader(&LoadSmallPlayerPhoto);
  WireLobbyLists();
  automation::RegisterState("pictures", PictureState);
  automation::RegisterState("lobbyLists", LobbyListState);
}

}  // namespace lv::app

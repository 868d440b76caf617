#include "profiles/PanelHandlerOpponentProfilePopup.h"

#include <algorithm>
#include <utility>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataChallenge.h"
#include "data/DataInteraction.h"
#include "economy/ButtonPurchaseHandler.h"
#include "net/ServerRequest.h"
#include "platform/engine/Element.h"
#include "platform/engine/Object.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"

namespace lv {

using kit::SetText;
using kit::Show;

namespace {

std::string Score(int32_t mine, int32_t theirs) {
  return std::to_string(mine) + " - " + std::to_string(theirs);
}

}  // namespace

PanelHandlerOpponentProfilePopup* PanelHandlerOpponentProfilePopup::Instance() {
  return SingleInstance<PanelHandlerOpponentProfilePopup>::Get();
}

PanelHandlerOpponentProfilePopup::Hooks& PanelHandlerOpponentProfilePopup::hooks() {
  static Hooks h;
  return h;
}

void PanelHandlerOpponentProfilePopup::Awake() {
  if (!SingleInstance<PanelHandlerOpponentProfilePopup>::Claim(this)) duplicate_ = true;
}

void PanelHandlerOpponentProfilePopup::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerOpponentProfilePopup>::Release(this);
}

void PanelHandlerOpponentProfilePopup::Start() {
  // Fades of this popup are instant: it opens over whatever screen asked for it.
  skipAnimation = true;
  PanelFader::Start();
  if (imageOpponentBig && !emptyPhotoSprite) emptyPhotoSprite = imageOpponentBig->sprite;
  if (otherPhotosOptimizedScroller) otherPhotosOptimizedScroller->dg = this;
  if (likesOptimizedScroller) likesOptimizedScroller->dg = this;
  if (!fadeRequested()) HidePanel();
}

std::string PanelHandlerOpponentProfilePopup::AgeGenderText(const Json& profile) {
  std::string out;
  if (!profile.is_object()) return out;
  if (const Json* age = json::Find(profile, "age"); age && age->is_number())
    out = std::to_string(json::ToInt(age));
  const std::string gender = json::GetString(profile, "gender");
  if (gender == "m") out += " \u2642";
  if (gender == "f") out += " \u2640";
  return out;
}

void PanelHandlerOpponentProfilePopup::Send(const std::string& code, Json data, Reply reply, Error error) {
  SendRequest(hooks().request, code, std::move(data), std::move(reply), std::move(error));
}

void PanelHandlerOpponentProfilePopup::SetPictures(const SpritePtr& sprite) {
  for (Image* image : {imageOpponentBig, imageOpponentBigBack, imagePlayerSmall, imageOpponentSmall})
    if (image) image->sprite = sprite;
}

void PanelHandlerOpponentProfilePopup::ShowPanel(const std::string& opponentId) {
  if (opponentId.empty()) return;
  hooks().popups.ShowLoading(Localization::LOADING_CONTENT());
  if (panelProfilePhotoDetail) panelProfilePhotoDetail->dg = this;

  opponentId_ = opponentId;
  opponentName_.clear();
  challenge_.reset();
  blocked_ = false;
  socialLoaded_ = false;
  asking_ = false;
  opponentPhotos.RemoveAll();
  opponentFBLikes.RemoveAll();
  SetText(textOpponentBio, "");
  if (textOpponentBio) kit::SizeToLines(*textOpponentBio);
  SetText(textLocation, "");
  SetText(textAgeGender, "");
  SetText(textOpponentName, "");
  SetText(textLevel, "");
  SetText(textOpponentNameRow, "");
  SetText(textPlayerNameRow, "");
  for (auto& row : statsRowText) SetText(row[1], "");
  SetPictures(emptyPhotoSprite);
  if (otherPhotosOptimizedScroller) otherPhotosOptimizedScroller->clearContent();
  if (likesOptimizedScroller) likesOptimizedScroller->clearContent();
  closePhotoDetailPanel();
  // Until the server said what the two share, no request can be sent twice.
  Show(buttonFriendship, false);
  Show(buttonDuel, false);
  PlaceRequestButtons();
  ShowEmptyStrips();
  WriteBlockLabel();

  CheckInteraction();
  const std::string shown = opponentId_;
  Send(ServerRequest::GET_OPPONENT_PROFILE_INFO().Value, Json{{"opponentid", shown}},
       BindAlive(this,
                 [this, shown](const Json& reply) {
                   if (shown == opponentId_) OnProfile(reply);
                 }),
       BindAlive(this, [this, shown](const std::string&) {
         if (shown == opponentId_) OnProfileError();
       }));
}

void PanelHandlerOpponentProfilePopup::CheckInteraction() {
  const std::string shown = opponentId_;
  Send(ServerRequest::CHECK_USER_INTERACTION().Value, Json{{"opponentid", shown}},
       BindAlive(this,
                 [this, shown](const Json& reply) {
                   if (shown != opponentId_) return;
                   log::Line("CHECK_USER_INTERACTION : " + json::Dump(reply));
                   const Json* data = json::FindPath(reply, {"data", "data"});
                   Show(buttonAddFriend, data && MayRequestInteraction(json::Find(*data, "friend")));
                   Show(buttonRequestDuel, data && MayRequestInteraction(json::Find(*data, "duel")));
                   PlaceRequestButtons();
                 }),
       BindAlive(this, [this, shown](const std::string&) {
         if (shown != opponentId_) return;
         Show(buttonAddFriend, false);
         Show(buttonRequestDuel, false);
         PlaceRequestButtons();
       }));
}

void PanelHandlerOpponentProfilePopup::OnProfile(const Json& reply) {
  log::Line("GET_OPPONENT_PROFILE_INFO Response data:" + json::Dump(reply));
  static const Json kEmpty = Json::object();
  const Json* found = json::Find(reply, "data");
  const Json& data = found && found->is_object() ? *found : kEmpty;

  const Json* interaction = json::Find(data, "interaction");
  Show(buttonFriendship, interaction && MayRequestInteraction(json::Find(*interaction, "friend")));
  Show(buttonDuel, interaction && MayRequestInteraction(json::Find(*interaction, "duel")));
  PlaceRequestButtons();
  blocked_ = interaction && interaction->is_object() && json::GetBool(*interaction, "blocked", false);
  WriteBlockLabel();

  const Json* profile = json::Find(data, "profile");
  SetText(textAgeGender, profile ? AgeGenderText(*profile) : std::string());
  SetText(textLocation,
          profile && profile->is_object() ? json::GetString(*profile, "location") : std::string());

  GlobalData* g = GlobalData::Instance();
  challenge_ = g ? g->getChallengeDataByPlayerId(opponentId_) : std::make_shared<DataChallenge>(opponentId_);
  if (g) g->activeChallenge = challenge_;
  if (const Json* challenge = json::Find(data, "challenge")) challenge_->updateChallenge(*challenge);
  const DataChallenge::Player& me = challenge_->player;
  const DataChallenge::Player& them = challenge_->opponent;
  const std::string theirPid = them.pid.empty() ? opponentId_ : them.pid;
  opponentName_ = them.pn;

  SetText(textLevel, Localization::LEVEL() + " " + std::to_string(them.level));
  SetText(textOpponentName, them.pn);
  SetText(textOpponentBio, them.bio);
  if (textOpponentBio) kit::SizeToLines(*textOpponentBio);  // a long one scrolls in its box

  if (hooks().loadLargePhoto) {
    hooks().loadLargePhoto(imageOpponentBig, them.fbid, theirPid);
    hooks().loadLargePhoto(imageOpponentBigBack, them.fbid, theirPid);
  }
  if (hooks().loadSmallPhoto) {
    std::string myPid = me.pid;
    if (myPid.empty() && g && g->player && g->player->pid) myPid = *g->player->pid;
    hooks().loadSmallPhoto(imagePlayerSmall, me.fbid, myPid);
    hooks().loadSmallPhoto(imageOpponentSmall, them.fbid, theirPid);
  }

  SetText(textOpponentNameRow, them.pn);
  SetText(textPlayerNameRow, me.pn);
  SetText(textTitleScores, Localization::PROFILE_PAGE_SCORE_TITLE());
  const std::array<std::array<std::string, 3>, 4> rows{{
      {Localization::PROFILE_PAGE_ROW_DUEL_ALL_TITLE(), Score(me.game.win, them.game.win),
       Localization::PROFILE_PAGE_ROW_DUEL_ALL_DESC()},
      {Localization::PROFILE_PAGE_ROW_DUEL_BOARD_TITLE(), Score(me.duel, them.duel),
       Localization::PROFILE_PAGE_ROW_DUEL_BOARD_DESC()},
      {Localization::PROFILE_PAGE_ROW_SCORE_TITLE(), Score(me.stats.total.score, them.stats.total.score),
       Localization::PROFILE_PAGE_ROW_SCORE_DESC()},
      {Localization::PROFILE_PAGE_ROW_POINT_TITLE(), Score(me.stats.total.point, them.stats.total.point),
       Localization::PROFILE_PAGE_ROW_POINT_DESC()},
  }};
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < 3; ++c) SetText(statsRowText[r][c], rows[r][c]);

  const std::string shown = opponentId_;
  Send(ServerRequest::GET_SOCIAL_DATA_FOR_PLAYER().Value, Json{{"pid", shown}},
       BindAlive(this, [this, shown](const Json& social) {
         if (shown == opponentId_) OnSocial(social);
       }));
  SetInteractionButtonFunctions(opponentId_);
  Appear();
}

void PanelHandlerOpponentProfilePopup::OnProfileError() { Appear(); }

void PanelHandlerOpponentProfilePopup::Appear() {
  OpenFaded();
  hooks().popups.HideLoading();
}

void PanelHandlerOpponentProfilePopup::OnSocial(const Json& reply) {
  const Json* social = json::FindPath(reply, {"data", "social"});
  log::Line(">>> ServerRequest.GET_SOCIAL_DATA_FOR_PLAYER" + (social ? json::Dump(*social) : std::string()));
  if (!social || !social->is_object()) return;
  // Read through the player record's own rules; a part that was not sent stays as it was.
  DataPlayer read;
  read.photos = opponentPhotos;
  read.fbLikes = opponentFBLikes;
  read.LoadSocialData(*social);
  opponentPhotos = read.photos;
  opponentFBLikes = read.fbLikes;
  socialLoaded_ = true;
  ReloadStrips();
  ShowEmptyStrips();
}

void PanelHandlerOpponentProfilePopup::ShowEmptyStrips() {
  // Said once the photos and likes have come, not while they are on their way.
  SetText(textNoPhotos, Localization::PROFILE_NO_PHOTOS());
  SetText(textNoLikes, Localization::PROFILE_NO_LIKES());
  if (textNoPhotos) Show(textNoPhotos->element(), socialLoaded_ && opponentPhotos.Count() == 0);
  if (textNoLikes) Show(textNoLikes->element(), socialLoaded_ && opponentFBLikes.Count() == 0);
}

void PanelHandlerOpponentProfilePopup::PlaceRequestButtons() {
  auto shown = [](Element* outer, Element* inner) {
    return outer && inner && outer->activeSelf() && inner->activeSelf();
  };
  const bool both = shown(buttonAddFriend, buttonFriendship) && shown(buttonRequestDuel, buttonDuel);
  const float x = both ? requestButtonsOffset : 0;
  if (buttonAddFriend) buttonAddFriend->setAnchoredPosition({-x, buttonAddFriend->rt.anchoredPosition.y});
  if (buttonRequestDuel)
    buttonRequestDuel->setAnchoredPosition({x, buttonRequestDuel->rt.anchoredPosition.y});
}

void PanelHandlerOpponentProfilePopup::ReloadStrips() {
  for (PanelHandlerOptimizedScroller* strip : {otherPhotosOptimizedScroller, likesOptimizedScroller}) {
    if (!strip) continue;
    strip->clearContent();
    strip->OpenZoomedPhotoPanel(0);
  }
}

void PanelHandlerOpponentProfilePopup::SetInteractionButtonFunctions(const std::string& opponentid) {
  if (priceFriendship) {
    priceFriendship->init(ButtonPurchaseHandler::Currency::Gem, Constants::FR_REQ,
                          Localization::SEND_FRIENDSHIP_REQUEST(), BindAlive(this, [this, opponentid] {
                            if (asking_ || opponentid != opponentId_) return;
                            asking_ = true;
                            Send(ServerRequest::REQUEST_FRIENDSHIP().Value, Json{{"opponentid", opponentid}},
                                 BindAlive(this,
                                           [this](const Json& reply) {
                                             log::Line("RequestFriendship data:" + json::Dump(reply));
                                             RequestSent(false);
                                           }),
                                 BindAlive(this, [this](const std::string&) {
                                   asking_ = false;
                                   FadeOutPanels();
                                 }));
                          }));
  }
  if (priceDuel) {
    priceDuel->init(ButtonPurchaseHandler::Currency::Gold, Constants::DUEL_REQ,
                    Localization::SEND_DUEL_REQUEST(), BindAlive(this, [this, opponentid] {
                      if (asking_ || opponentid != opponentId_) return;
                      asking_ = true;
                      log::Line(ServerRequest::REQUEST_DUEL_FOR_HOT_PLAYER().Value);
                      Send(ServerRequest::REQUEST_DUEL_FOR_HOT_PLAYER().Value,
                           Json{{"opponentid", opponentid}, {"lang", GlobalData::currentLanguage}},
                           BindAlive(this,
                                     [this](const Json& reply) {
                                       log::Line("RequestDuelForHotPlayer data:" + json::Dump(reply));
                                       RequestSent(true);
                                     }),
                           BindAlive(this, [this](const std::string&) {
                             asking_ = false;
                             FadeOutPanels();
                           }));
                    }));
  }
}

void PanelHandlerOpponentProfilePopup::RequestSent(bool duel) {
  asking_ = false;
  hooks().popups.Confirm(duel ? Localization::REQUEST_DUEL() : Localization::REQUEST_FRIENDSHIP(),
                         duel ? Localization::DUEL_REQUEST_SENT() : Localization::FRIENDSHIP_REQUEST_SENT(),
                         Localization::OKAY());
  GlobalData* g = GlobalData::Instance();
  if (g && g->player) {
    if (duel) {
      g->player->gold -= Constants::DUEL_REQ;
    } else {
      g->player->gem -= Constants::FR_REQ;
    }
  }
  if (hooks().setTopValues) hooks().setTopValues();
  FadeOutPanels();
}

void PanelHandlerOpponentProfilePopup::WriteBlockLabel() {
  SetText(textButtonReport, Localization::REPORT());
  SetText(textButtonBlock, blocked_ ? Localization::UNBLOCK() : Localization::BLOCK());
}

void PanelHandlerOpponentProfilePopup::buttonReportClicked() {
  if (opponentId_.empty()) return;
  const std::string who = opponentId_;
  auto send = BindAlive(this, [this, who] {
    Send(ServerRequest::REPORT_THE_OPPONENT().Value, Json{{"opponentid", who}},
         BindAlive(this, [](const Json&) {
           hooks().popups.Confirm(Localization::REPORT_PLAYER_TITLE(), Localization::PLAYER_REPORTED(),
                                  Localization::OKAY());
         }));
  });
  if (!hooks().askReportBlock) return send();
  hooks().askReportBlock(Localization::REPORT_PLAYER_TITLE(), opponentName_,
                         Localization::REPORT_PLAYER_TEXT(), Localization::REPORT(), Localization::CANCEL(),
                         send);
}

void PanelHandlerOpponentProfilePopup::buttonBlockClicked() {
  if (opponentId_.empty()) return;
  const std::string who = opponentId_;
  const bool block = !blocked_;
  auto send = BindAlive(this, [this, who, block] {
    const std::string code =
        block ? ServerRequest::BLOCK_THE_OPPONENT().Value : ServerRequest::UNBLOCK_THE_OPPONENT().Value;
    Send(code, Json{{"opponentid", who}}, BindAlive(this, [this, who, block](const Json&) {
           if (who == opponentId_) {
             blocked_ = block;
             WriteBlockLabel();
           }
           // What the blocked player had waiting for us is withdrawn by the server: so here.
           if (block && hooks().forgetRequestsOf) hooks().forgetRequestsOf(who);
           hooks().popups.Confirm(
               block ? Localization::BLOCK_PLAYER_TITLE() : Localization::UNBLOCK_PLAYER_TITLE(),
               block ? Localization::PLAYER_BLOCKED() : Localization::PLAYER_UNBLOCKED(),
               Localization::OKAY());
         }));
  });
  if (!hooks().askReportBlock) return send();
  hooks().askReportBlock(
      block ? Localization::BLOCK_PLAYER_TITLE() : Localization::UNBLOCK_PLAYER_TITLE(), opponentName_,
      block ? Localization::BLOCK_PLAYER_TEXT() : Localization::UNBLOCK_PLAYER_TEXT(),
      block ? Localization::BLOCK() : Localization::UNBLOCK(), Localization::CANCEL(), send);
}

void PanelHandlerOpponentProfilePopup::ButtonCloseClick() {
  closePhotoDetailPanel();
  if (hooks().releasePictures) hooks().releasePictures();
  FadeOutPanels();
}

void PanelHandlerOpponentProfilePopup::closePhotoDetailPanel() {
  if (panelProfilePhotoDetail) panelProfilePhotoDetail->CloseZoomedPhotoPanel();
}

void PanelHandlerOpponentProfilePopup::openPhotoDetailPanelWithIndex(int32_t index) {
  log::Line("OPENING PANEL : index " + std::to_string(index));
  if (panelProfilePhotoDetail) panelProfilePhotoDetail->OpenZoomedPhotoPanel(index);
}

int32_t PanelHandlerOpponentProfilePopup::totalImageCount() { return opponentPhotos.Count(); }

std::string PanelHandlerOpponentProfilePopup::getImagePathForIndex(int32_t index) {
  return opponentPhotos.At(index).path;
}

int32_t PanelHandlerOpponentProfilePopup::totalImageCount(PanelHandlerOptimizedScroller* sender) {
  if (sender && sender == otherPhotosOptimizedScroller)
    return std::min(opponentPhotos.Count(), std::max<int32_t>(0, Constants::MAX_NUMBER_OF_PROFILE_PHOTOS));
  if (sender && sender == likesOptimizedScroller) return opponentFBLikes.Count();
  return 0;
}

std::string PanelHandlerOpponentProfilePopup::getImagePathForIndex(PanelHandlerOptimizedScroller* sender,
                                                                   int32_t index) {
  if (sender && sender == otherPhotosOptimizedScroller) {
    const PhotoItem photo = opponentPhotos.At(index);
    log::Line("photo icon: " + photo.icon + " path: " + photo.path);
    return photo.icon.empty() ? photo.path : photo.icon;
  }
  if (sender && sender == likesOptimizedScroller) return opponentFBLikes.At(index).path;
  return {};
}

std::string PanelHandlerOpponentProfilePopup::getTextForIndex(PanelHandlerOptimizedScroller* sender,
                                                              int32_t index) {
  if (sender && sender == likesOptimizedScroller) return opponentFBLikes.At(index).name;
  return {};
}

std::function<void()> PanelHandlerOpponentProfilePopup::getTapCallback(PanelHandlerOptimizedScroller* sender,
                                                                       int32_t index) {
  if (sender && sender == otherPhotosOptimizedScroller)
    return BindAlive(this, [this, index] { openPhotoDetailPanelWithIndex(index); });
  return {};
}

}  // namespace lv

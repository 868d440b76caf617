#include "profiles/PanelHandlerPlayerProfilePopup.h"

#include <utility>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "net/ServerRequest.h"
#include "platform/engine/Object.h"
#include "platform/services/Log.h"
#include "platform/services/Utf8.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"

namespace lv {

using kit::SetText;
using kit::Show;

namespace {

DataPlayer* Me() {
  GlobalData* g = GlobalData::Instance();
  return g && g->player ? g->player.get() : nullptr;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

PanelHandlerPlayerProfilePopup* PanelHandlerPlayerProfilePopup::Instance() {
  return SingleInstance<PanelHandlerPlayerProfilePopup>::Get();
}

PanelHandlerPlayerProfilePopup::Hooks& PanelHandlerPlayerProfilePopup::hooks() {
  static Hooks h;
  return h;
}

void PanelHandlerPlayerProfilePopup::Awake() {
  if (!SingleInstance<PanelHandlerPlayerProfilePopup>::Claim(this)) duplicate_ = true;
}

void PanelHandlerPlayerProfilePopup::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerPlayerProfilePopup>::Release(this);
}

void PanelHandlerPlayerProfilePopup::Start() {
  skipAnimation = true;
  PanelFader::Start();
  if (otherPhotosOptimizedScroller) otherPhotosOptimizedScroller->dg = this;
  if (likesOptimizedScroller) likesOptimizedScroller->dg = this;
  SetLabels();
  if (!fadeRequested()) HidePanel();
}

void PanelHandlerPlayerProfilePopup::SetLabels() {
  SetText(textProfileTitle, Localization::USER_PROFILE_PAGE_TITLE());
  SetText(textProfileSubtitle, Localization::USER_PROFILE_PAGE_SUBTITLE());
  SetText(buttonImpotFromFacebookText, Localization::IMPORT_FROM_FACEBOOK());
  SetText(textBio, Localization::BIO());
  SetText(buttonSaveText, Localization::SAVE());
  SetText(buttonLogoutText, Localization::LOGOUT());
}

std::string PanelHandlerPlayerProfilePopup::RemainingText(const std::string& text) {
  const long left = static_cast<long>(Constants::biolenght) - static_cast<long>(Utf8CharCount(text));
  return std::to_string(left) + " " + Localization::REMAINING();
}

std::string PanelHandlerPlayerProfilePopup::CutToLimit(const std::string& text) {
  const int32_t limit = Constants::biolenght;
  size_t pos = 0;
  for (int32_t n = 0; n < limit; ++n) {
    const size_t step = Utf8CharLength(text, pos);
    if (step == 0) return text;
    pos += step;
  }
  return text.substr(0, pos);
}

std::string PanelHandlerPlayerProfilePopup::TooManyPhotosText(int32_t photoCount) {
  const int32_t limit = Constants::MAX_NUMBER_OF_PROFILE_PHOTOS;
  if (photoCount <= limit) return {};
  std::string text = Localization::WARNING_MAX_NUMBER_OF_PROFILE_PICS_IS_REACHED_TEXT();
  ReplaceAll(text, "VALUE_1", std::to_string(limit));
  ReplaceAll(text, "VALUE_2", std::to_string(photoCount - limit));
  return text;
}

void PanelHandlerPlayerProfilePopup::Send(const std::string& code, Json data, Reply reply, Error error) {
  SendRequest(hooks().request, code, std::move(data), std::move(reply), std::move(error));
}

void PanelHandlerPlayerProfilePopup::ShowPanel() {
  if (isPlayerProfileInitializedOnce) {
    OpenFaded();
    return;
  }
  hooks().popups.ShowLoading(Localization::LOADING_CONTENT());
  Send(ServerRequest::GET_PLAYER_DATA().Value, Json::object(),
       BindAlive(this, [this](const Json& reply) { OnPlayerData(reply); }),
       // Not opened: the next opening asks again. The wait is over all the same.
       BindAlive(this, [](const std::string&) { hooks().popups.HideLoading(); }));
}

void PanelHandlerPlayerProfilePopup::OnPlayerData(const Json& reply) {
  DataPlayer* me = Me();
  if (const Json* data = json::Find(reply, "data"); me && data && data->is_object()) me->Instantiate(*data);
  if (me) {
    SetText(textLevel, Localization::LEVEL() + " " + std::to_string(me->level));
    SetText(textName, me->pn);
    if (inputPlayerBio) inputPlayerBio->SetTextWithoutNotify(me->bio);
    SetText(textAge, Localization::AGE() + " " + std::to_string(me->age));
    SetText(textLocation, me->location);
    if (hooks().loadLargePhoto) {
      const std::string fbid = me->fbid.value_or("");
      const std::string pid = me->pid.value_or("");
      hooks().loadLargePhoto(imagePlayerBig, fbid, pid);
      hooks().loadLargePhoto(imagePlayerBigBack, fbid, pid);
    }
  }
  SetText(textRemainingLetterCount, RemainingText(inputPlayerBio ? inputPlayerBio->text() : std::string()));
  if (inputPlayerBio && !listening_) {
    listening_ = true;
    inputPlayerBio->onValueChanged.AddListener(BindAlive(
        this, [this](const std::string& text) { SetText(textRemainingLetterCount, RemainingText(text)); }));
    inputPlayerBio->onEndEdit.AddListener(BindAlive(this, [this](const std::string&) { EndInput(); }));
  }
  ReloadStrip(otherPhotosOptimizedScroller);
  ReloadStrip(likesOptimizedScroller);
  isPlayerProfileInitializedOnce = true;
  OpenFaded();
  hooks().popups.HideLoading();
}

void PanelHandlerPlayerProfilePopup::EndInput() {
  if (!inputPlayerBio) return;
  const std::string cut = CutToLimit(inputPlayerBio->text());
  if (cut != inputPlayerBio->text()) inputPlayerBio->setText(cut);
}

void PanelHandlerPlayerProfilePopup::SaveProfile() {
  if (inputPlayerBio) {
    EndInput();
    SaveProfileText(inputPlayerBio->text());
  }
  FadeOutPanels();
}

void PanelHandlerPlayerProfilePopup::SaveProfileText(const std::string& text) {
  DataPlayer* me = Me();
  if (!me || text == me->bio) return;
  temporaryBio = text;
  const std::string sent = text;
  Send(
      ServerRequest::PLAYER_BIO_UPDATE().Value, Json{{"bio", sent}},
      [sent](const Json& reply) {
        log::Line("RequestPlayerBioUpdate data:" + json::Dump(reply));
        if (DataPlayer* p = Me()) p->bio = sent;
      },
      // Refused (the request layer showed why): the field shows the text that stands.
      BindAlive(this, [this](const std::string&) {
        if (DataPlayer* p = Me(); p && inputPlayerBio) {
          inputPlayerBio->SetTextWithoutNotify(p->bio);
          SetText(textRemainingLetterCount, RemainingText(p->bio));
        }
      }));
  // Saved from elsewhere (the settings popup): the field shows it too.
  if (inputPlayerBio && inputPlayerBio->text() != text) {
    inputPlayerBio->SetTextWithoutNotify(text);
    SetText(textRemainingLetterCount, RemainingText(text));
  }
}

void PanelHandlerPlayerProfilePopup::LogoutButtonClicked() {
  if (hooks().signOut) hooks().signOut();
}

void PanelHandlerPlayerProfilePopup::ButtonCloseClick() { FadeOutPanels(); }

void PanelHandlerPlayerProfilePopup::ImportDataFromFacebook() {
  if (importsRunning_ > 0) return;  // one press at a time
  importsRunning_ = 2;
  importWarned_ = false;
  auto photosDone = BindAlive(this, [this] {
    ReloadStrip(otherPhotosOptimizedScroller);
    const DataPlayer* me = Me();
    const std::string warning = TooManyPhotosText(me ? me->photos.Count() : 0);
    if (!warning.empty())
      hooks().popups.Confirm(Localization::WARNING_MAX_NUMBER_OF_PROFILE_PICS_IS_REACHED_TITLE(), warning,
                             Localization::OKAY());
  });
  auto likesDone = BindAlive(this, [this] { ReloadStrip(likesOptimizedScroller); });
  ImportEnded ended = BindAlive(this, [this](ImportOutcome outcome) { ImportEndedWith(outcome); });
  if (hooks().importPhotos) {
    hooks().importPhotos(photosDone, ended);
  } else {
    ImportEndedWith(ImportOutcome::Failed);
  }
  if (hooks().importLikes) {
    hooks().importLikes(likesDone, ended);
  } else {
    ImportEndedWith(ImportOutcome::Failed);
  }
}

void PanelHandlerPlayerProfilePopup::ImportEndedWith(ImportOutcome outcome) {
  if (importsRunning_ > 0) --importsRunning_;
  // A refusal was shown by the request layer; a cancelled or failed import says so once.
  if (outcome != ImportOutcome::Cancelled && outcome != ImportOutcome::Failed) return;
  if (importWarned_) return;
  importWarned_ = true;
  hooks().popups.Confirm(
      Localization::IMPORT_FROM_FACEBOOK(),
      outcome == ImportOutcome::Cancelled ? Localization::IMPORT_CANCELLED() : Localization::IMPORT_FAILED(),
      Localization::OKAY());
}

void PanelHandlerPlayerProfilePopup::ReloadStrip(PanelHandlerOptimizedScroller* strip) {
  if (!strip) return;
  strip->clearContent();
  strip->OpenZoomedPhotoPanel(0);
  ShowEmptyStrips();
}

void PanelHandlerPlayerProfilePopup::ShowEmptyStrips() {
  const DataPlayer* me = Me();
  SetText(textNoPhotos, Localization::PROFILE_NO_PHOTOS());
  SetText(textNoLikes, Localization::PROFILE_NO_LIKES());
  if (textNoPhotos) Show(textNoPhotos->element(), !me || me->photos.Count() == 0);
  if (textNoLikes) Show(textNoLikes->element(), !me || me->fbLikes.Count() == 0);
}

void PanelHandlerPlayerProfilePopup::RemovePhoto(const std::string& photoid) {
  if (photoid.empty()) return;
  Send(
      ServerRequest::REMOVE_A_PHOTO_FROM_PROFILE().Value, Json{{"photoid", photoid}},
      BindAlive(
          this,
          [this, photoid](const Json& reply) {
            DataPlayer* me = Me();
            if (!me) return;
            log::Line("photos before: " + std::to_string(me->photos.Count()));
            me->photos.RemoveItemWithKey(photoid);
            log::Line(json::Dump(reply));
            if (const Json* player = json::FindPath(reply, {"data", "player"}); player && player->is_object())
              me->Instantiate(*player);
            if (otherPhotosOptimizedScroller) otherPhotosOptimizedScroller->RefreshContent();
            ShowEmptyStrips();
            log::Line("photos after: " + std::to_string(me->photos.Count()));
          }),
      [photoid](const std::string&) { log::Line("[profile] the photo " + photoid + " stays"); });
}

int32_t PanelHandlerPlayerProfilePopup::totalImageCount(PanelHandlerOptimizedScroller* sender) {
  const DataPlayer* me = Me();
  if (!me || !sender) return 0;
  if (sender == otherPhotosOptimizedScroller) return me->photos.Count();
  if (sender == likesOptimizedScroller) return me->fbLikes.Count();
  return 0;
}

std::string PanelHandlerPlayerProfilePopup::getImagePathForIndex(PanelHandlerOptimizedScroller* sender,
                                                                 int32_t index) {
  const DataPlayer* me = Me();
  if (!me || !sender) return {};
  if (sender == otherPhotosOptimizedScroller) {
    const PhotoItem photo = me->photos.At(index);
    return photo.icon.empty() ? photo.path : photo.icon;
  }
  if (sender == likesOptimizedScroller) return me->fbLikes.At(index).path;
  return {};
}

std::string PanelHandlerPlayerProfilePopup::getTextForIndex(PanelHandlerOptimizedScroller* sender,
                                                            int32_t index) {
  const DataPlayer* me = Me();
  if (me && sender && sender == likesOptimizedScroller) return me->fbLikes.At(index).name;
  return {};
}

std::function<void()> PanelHandlerPlayerProfilePopup::getTapCallback(PanelHandlerOptimizedScroller* sender,
                                                                     int32_t index) {
  const DataPlayer* me = Me();
  if (!me || sender != otherPhotosOptimizedScroller || !sender) return {};
  const std::string id = me->photos.At(index).id;
  return BindAlive(this, [this, id] { RemovePhoto(id); });
}

}  // namespace lv

#include "net/PanelLogin.h"

#include <string>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "data/DataShopItem.h"
#include "net/ServerRequest.h"
#include "platform/engine/SceneManager.h"
#include "platform/sdk/FacebookSdk.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Text.h"

namespace lv {
namespace {

constexpr const char* kRetryTimer = "FacebookLogin";

void PlayButtonSound() {
  if (PanelLogin::hooks().playButtonClick) PanelLogin::hooks().playButtonClick();
}

}  // namespace

PanelLogin* PanelLogin::Instance() { return SingleInstance<PanelLogin>::Get(); }

PanelLogin::Hooks& PanelLogin::hooks() {
  static Hooks h;
  return h;
}

const std::vector<std::string>& PanelLogin::ReadPermissions() {
  static const std::vector<std::string> permissions = {"public_profile", "email",        "user_about_me",
                                                       "user_birthday",  "user_friends", "user_likes",
                                                       "user_location",  "user_photos"};
  return permissions;
}

void PanelLogin::Awake() {
  if (!SingleInstance<PanelLogin>::Claim(this)) duplicate_ = true;
}

void PanelLogin::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelLogin>::Release(this);
}

void PanelLogin::Start() {
  if (duplicate_) return;
  ShowPanel();
  GlobalData::DetermineLanguage();
  if (lettrovexText) lettrovexText->text = Localization::LETTROVEX();
  if (guestLoginText) guestLoginText->text = Localization::GUEST_LOGIN();
  if (facebookLoginText) facebookLoginText->text = Localization::FACEBOOK_LOGIN();
  if (FacebookSdk::IsInitialized()) {
    AutoInitLoginTryCallback();
  } else {
    FacebookSdk::Init(Bind(this, &PanelLogin::AutoInitLoginTryCallback));
  }
}

void PanelLogin::ShowPanel() {
  if (hooks().showScreen) hooks().showScreen();
}

void PanelLogin::ShowLoading() {
  if (hooks().showLoading) hooks().showLoading(Localization::LOGGING_IN());
}

void PanelLogin::HideLoading() {
  if (hooks().hideLoading) hooks().hideLoading();
}

void PanelLogin::AutoInitLoginTryCallback() {
  log::Line("----- AUTO INIT LOGIN TRY CALLBACK");
  if (Prefs().GetInt(kFacebookLogin, 0) != 0) {
    InitCallback();
  } else {
    log::Line("FacebookLogin Disabled");
  }
}

PanelLogin::Json PanelLogin::LoginData() const {
  Json data = Json::object();
  data["deviceid"] = GlobalData::deviceIdentifier;
  data["lang"] = GlobalData::currentLanguage;
  data["version"] = GlobalData::appVersion;
  data["os"] = GlobalData::deviceOS;
  return data;
}

void PanelLogin::ButtonClickDeviceLogin() {
  ShowLoading();
  log::Line("DEVICE LOGIN TAPPED");
  PlayButtonSound();
  SendRequest(hooks().request, ServerRequest::LOGIN_KELIME_OYUNU(), LoginData(),
              Bind(this,
                   [](PanelLogin* self, const Json&) {
                     log::Line("[[[ D 1 ]]] =-= DEVICE LOGIN");
                     self->StartMenuLoad();
                     self->HideLoading();
                   }),
              Bind(this, [](PanelLogin* self, const std::string&) {
                log::Line("[[[ D 2 ]]] =-= DEVICE LOGIN");
                self->HideLoading();
              }));
}

void PanelLogin::ButtonClickFacebookLogin() {
  ShowLoading();
  log::Line("FACEBOOK LOGIN TAPPED");
  PlayButtonSound();
  if (FacebookSdk::IsInitialized()) {
    InitCallback();
  } else {
    FacebookSdk::Init(Bind(this, &PanelLogin::InitCallback));
  }
}

void PanelLogin::InitCallback() {
  log::Line("----- INIT CALLBACK");
  if (FacebookSdk::IsLoggedIn()) {
    const auto token = FacebookSdk::CurrentAccessToken();
    // The token goes to the credential store (Prefs keeps this key out of its file).
    Prefs().SetString(kAccessTokenString, token->tokenString);
    Prefs().SetString(kFacebookUserId, token->userId);
    Prefs().SetInt(kFacebookLogin, 1);
    log::Line("Set AccessToken");
    Prefs().Save();
    FacebookLogin();
  } else {
    FacebookSdk::LogInWithReadPermissions(ReadPermissions(), Bind(this, &PanelLogin::AuthCallback));
  }
}

void PanelLogin::AuthCallback(const FacebookLoginResult& result) {
  log::Line("----- AUTH CALLBACK");
  if (!FacebookSdk::IsLoggedIn() || !result.accessToken) {
    log::Line("User cancelled login");
    HideLoading();
    return;
  }
  const FacebookAccessToken& token = *result.accessToken;
  Prefs().SetString(kAccessTokenString, token.tokenString);
  Prefs().SetString(kFacebookUserId, token.userId);
  Prefs().SetString(kFacebookTokenExpirationDate, token.ExpirationText());
  Prefs().SetInt(kFacebookLogin, 1);
  Prefs().Save();
  log::Line("Has AccessToken");
  loginTries = 0;
  FacebookLogin();
}

void PanelLogin::FacebookLogin() {
  ShowLoading();
  log::Line("----- FB LOGIN");
  if (loginTries > 1) {
    CancelInvoke(kRetryTimer);
    HideLoading();
    return;
  }
  ++loginTries;
  Invoke(kRetryTimer, kRetrySeconds, Bind(this, &PanelLogin::FacebookLogin));

  GlobalData::facebookAccessToken = Prefs().GetString(kAccessTokenString, "");
  Json data = LoginData();
  data["facebook"] = Prefs().GetString(kFacebookUserId, "");
  data["access_token"] = GlobalData::facebookAccessToken;
  SendRequest(hooks().request, ServerRequest::LOGIN_KELIME_OYUNU(), data,
              Bind(this,
                   [](PanelLogin* self, const Json& reply) {
                     self->CancelInvoke(kRetryTimer);
                     // The request layer fills the record too; filling here makes sure the
                     // token of this sign-in is the one the record keeps.
                     if (const Json* player = json::FindPath(reply, {"data", "player"});
                         player && player->is_object()) {
                       if (GlobalData* g = GlobalData::Instance()) g->player->Instantiate(*player);
                     }
                     log::Line("[[[ F 1 ]]] =-= FACEBOOK LOGIN");
                     self->StartMenuLoad();
                     self->HideLoading();
                   }),
              Bind(this, [](PanelLogin* self, const std::string&) {
                self->HideLoading();
                log::Line("[[[ F 2 ]]] =-= FACEBOOK LOGIN");
              }));
}

void PanelLogin::StartMenuLoad() {
  log::Line("----- START MENU LOAD");
  // A second reply (the retry's) must not load the lobby twice.
  if (menuLoadStarted_) return;
  menuLoadStarted_ = true;
  GetGameParameters();
  SceneManager::LoadSceneAsync("MainMenu");
}

void PanelLogin::GetGameParameters() {
  log::Line("----- GET GAME PARAMETERS");
  log::Line(GlobalData::deviceIdentifier);
  SendRequest(hooks().request, ServerRequest::GET_GAME_PARAMETERS(), Json::object(), [](const Json& reply) {
    if (log::Enabled()) log::Line("GetGameParameters response: " + json::Dump(reply));
    Constants::Initialize(reply);
    const Json* packs = json::FindPath(reply, {"data", "goldbygem"});
    log::Line("InitializeGoldPackItems: ");
    std::vector<DataShopItem> built = BuildGoldPacks(packs ? *packs : Json());
    if (GlobalData* g = GlobalData::Instance()) g->shopItemsListGoldPacks = std::move(built);
  });
}

std::vector<DataShopItem> PanelLogin::BuildGoldPacks(const Json& goldbygem) {
  std::vector<DataShopItem> packs;
  if (!goldbygem.is_object()) return packs;
  for (const auto& [key, value] : goldbygem.items()) {
    if (!value.is_object()) {
      log::Line("InitializeGoldPackItems: pack " + key + " is not an object, skipped");
      continue;
    }
    packs.push_back(
        DataShopItem::GoldPack(key, json::GetInt(value, "gold", 0), json::GetInt(value, "gem", 0)));
  }
  return packs;
}

}  // namespace lv

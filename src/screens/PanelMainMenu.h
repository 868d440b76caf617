// The lobby: the signed-in player's name, photo and language flag, the PLAY button and the
// buttons for sound, rating, the game's social page, the profile and the language. When the
// scene "MainMenu" starts with a signed-in player it sends the requests that fill the lobby,
// the bottom bar's badges and the current board.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/Requester.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/services/JsonUtil.h"
#include "screens/Popups.h"

namespace lv {

class Button;
class CanvasGroup;
class Element;
class Image;
class PanelHandlerHotPlayers;
class PanelHandlerWaitingBoards;
class Text;

class PanelMainMenu : public Behaviour {
 public:
  using Json = nlohmann::ordered_json;
  using Callback = std::function<void(const Json& reply)>;
  using ErrorCallback = std::function<void(const std::string& error)>;

  static PanelMainMenu* Instance();

  // The seams to code owned elsewhere. Unset, each falls back to what is noted.
  struct Hooks {
    // Sends a request; unset: the request layer (SocketController::Request).
    Requester request;
    Popups popups;                       // the scene's popups (the loading popup goes at the start)
    std::function<void()> showScreen;    // the screen manager's show of the lobby; unset: root shown
    std::function<void()> coverFadeIn;   // the foreground cover fades in; unset: nothing
    std::function<void()> setTopValues;  // the top bar's SetValues; unset: "UPDATE_TOP" raised
    std::function<void()> updateBadges;  // the bottom bar's badges; unset: nothing
    std::function<bool(const std::string& url)> openUrl;  // unset: refused (logged)
    std::function<void()> openOwnProfile;                 // unset: nothing
    std::function<void()> openLanguageSelection;          // unset: nothing
    std::function<void()> reloadWordList;                 // the list of the new language; unset: nothing
    std::function<void(Image* target, const std::string& fbid, const std::string& pid)> loadPlayerPhoto;
    std::function<bool()> soundMuted;   // the player switched the sound off; unset: it is on
    std::function<void()> switchSound;  // the sound button: off or on, and the choice stored
  };
  static Hooks& hooks();

  // State.
  std::map<std::string, std::string> flagMap;  // language code -> flag sprite
  std::vector<std::string> flags{"flag_tr", "flag_en"};
  std::vector<std::string> audioIcons{"icon_sound_off", "icon_sound_on"};
  int32_t preparedElementCount = 15;
  int32_t preparedHotPlayerElementCount = 50;
  double playerHotCounterEnd = 0;
  bool leftApp = false;

  // Layout elements, wired by the layout.
  Element* panelBase = nullptr;
  Element* panelProfile = nullptr;     // the profile area
  Element* panelHotPlayers = nullptr;  // the hot-player area
  Element* panelMiddle = nullptr;      // the middle area
  Element* panelWaitingBoards = nullptr;
  Element* buttonWaitingBoards = nullptr;
  Element* buttonJoinHotPlayers = nullptr;
  Text* textPlayerName = nullptr;
  Image* imagePlayer = nullptr;
  Image* imageFlag = nullptr;
  Text* textPlay = nullptr;
  Text* textRateUs = nullptr;
  Text* textWriteUs = nullptr;
  Text* textSettings = nullptr;
  Text* textSound = nullptr;
  Image* imageSound = nullptr;
  Text* textHotPlayersTitle = nullptr;
  Text* textJoinHotPlayers = nullptr;
  PanelHandlerWaitingBoards* waitingBoards = nullptr;
  PanelHandlerHotPlayers* hotPlayers = nullptr;

  void ShowPanel();
  void HidePanel();
  void FadeOutPanel();
  void FadeOutPanels();
  void FadeAlphaFromTo(CanvasGroup* panel, float from, float to, float time, float delay,
                       std::function<void()> function = {});

  void InitAfterLogin();
  void GetWaitingBoards();
  void GetHotPlayers();
  void GetPlayerData();
  void LoadPlayerSocialContent();
  void RequestInviteCounts();
  void GetUnreadMessageCount();
  void GetActiveBoard();
  void GetPlayerLetters();
  void GetPresents();
  void LanguageSettingsUpdated();
  void SetTextViewStrings();
  void SetTextsEmpty();
  // Applies the layout change for screens wider than 2:3 (height / width below 1.5).
  void ApplyWideScreenFix(float heightOverWidth);

  // Buttons.
  void StartGame();
  void buttonClick_Sound();
  void buttonClick_RateUs();
  void buttonClick_WriteUs();
  void buttonClick_Settings();
  void openChangeLanguagePanel();
  void OpenFacebookPage();

  // Reply handlers.
  void OnSocialData(const Json& reply);
  void OnInviteCounts(const Json& reply);
  void OnUnreadMessageCount(const Json& reply);
  void OnActiveBoard(const Json& reply);
  void OnPlayerLetters(const Json& reply);
  void OnPresents(const Json& reply);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void Send(const std::string& code, Json data, Callback cb);
  void ShowSoundState();
  // Makes the rows of both lists in advance, all hidden.
  void PrepareListElements();
  CoroutineTask FadeTask(CanvasGroup* panel, float to, float time, float delay, std::function<void()> fn);
  CoroutineTask FacebookPageTask();
  bool shownOnce_ = false;  // the start's show came
};

// Builds the lobby's layout under the screen area of the scene "MainMenu".
PanelMainMenu* BuildPanelMainMenu(Element& screens);

}  // namespace lv

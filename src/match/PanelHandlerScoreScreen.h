// The score screen of the board screen: opens once the server has answered a move or a pass
// and shows, each with a short timed animation, the move's points against the previous move,
// the result, the experience gained, the gold won and the letter-change counter. It leads on
// to the next board or back to the lobby.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Coroutine.h"
#include "platform/services/JsonUtil.h"
#include "screens/PanelHandler.h"

namespace lv {

class Button;
class CanvasGroup;
class Element;
class Image;
class Text;

class PanelHandlerScoreScreen : public PanelHandler {
 public:
  using Json = nlohmann::ordered_json;

  static PanelHandlerScoreScreen* Instance();

  enum class Result { Win, Draw, Lost };

  // Where the screen hands over; set by the board screen and the profile popups when they
  // exist. Unset, the next-board action only closes the screen and the opponent control
  // does nothing.
  struct Hooks {
    std::function<void()> startNextBoard;  // the board screen's next-turn check
    // The user popup for a player of the board just played (pn, bio, pid, fbid).
    std::function<void(const std::string& pn, const std::string& bio, const std::string& pid,
                       const std::string& fbid)>
        openUserPopup;
    // A player's small photo into an image; unset: a generated avatar.
    std::function<void(Image* target, const std::string& fbid, const std::string& pid)> loadPlayerPhoto;
    // The result's sound, as the result appears; unset: silence.
    std::function<void(Result)> playResult;
  };
  static Hooks& hooks();

  // Elements, wired by the layout.
  Text* textTitle = nullptr;
  Text* textPlayerName = nullptr;
  Image* imagePlayer = nullptr;
  Text* textPointPlayer = nullptr;
  Element* PanelProfileMiddle = nullptr;
  Element* PanelProfile2 = nullptr;
  Element* PanelResult = nullptr;
  Element* PanelPointOpponent = nullptr;
  Text* textOpponentName = nullptr;
  Image* imageOpponent = nullptr;
  Text* textPointOpponent = nullptr;
  Text* textResult = nullptr;
  Image* imageExperienceStar = nullptr;
  Text* textExperienceLevel = nullptr;
  Text* textExperienceValue = nullptr;
  Image* panelExperience = nullptr;  // the experience bar (fill amount 0..1)
  Text* textGainedGold = nullptr;
  Image* imageRecycle = nullptr;
  Text* textRecycleCount = nullptr;
  Button* buttonAddFriend = nullptr;
  Button* buttonRequestDuel = nullptr;
  Text* textBestPlay = nullptr;  // the best play the turn allowed, when known

  // State of the last SetPanel.
  bool isDuelBoard = false;
  bool isFirstBoard = false;
  bool isLeveledUp = false;
  int32_t level = 0;
  int32_t expGained = 0;
  int32_t expNewLimit = 0;
  int32_t expNewCurrent = 0;

  // Fills the screen from the score object of a move's or a pass's reply and starts the
  // animations. False (logged, nothing changed) when a required key is missing or unreadable.
  bool SetPanel(const Json& data);
  void ShowPanel();
  // The line that names the best play of the turn; empty hides it.
  void ShowBestPlay(const std::string& text);
  void InitializeNextBoard();
  void ButtonHome();
  void ButtonClickUserInteraction();
  void CancelAllTweens();

  void FadeAlphaFromTo(Text* i, float from, float to, float time, float delay,
                       const std::string& changeTextValueAfterDelay = {});
  void ChangeValueWithDelay(Text* i, const std::string& newText, float delay);
  void expDiffVal();
  void expNewVal();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  CoroutineTask FadeTask(Text* i, float from, float to, float time, float delay, std::string text);
  CoroutineTask ChangeTask(Text* i, std::string text, float delay);
  void PopIn(Element* e, float delay);
  void Pulse(Element* e, float delay);
  void LoadPhoto(Image* target, const std::string& fbid, const std::string& pid);

  // The opponent of the board just played, kept for the user popup.
  std::string opponentPn_, opponentBio_, opponentPid_, opponentFbid_;
};

// Builds the score screen under `parent` (hidden) and returns its controller.
PanelHandlerScoreScreen* BuildScoreScreen(Element& parent);

// A generated avatar name for a player id (until the picture service exists).
std::string ScoreScreenAvatarFor(const std::string& pid);

}  // namespace lv

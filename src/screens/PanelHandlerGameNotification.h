// The in-game banner: slides in from its resting place outside the visible area when something
// arrives from the server (a duel or friendship request, a chat message, a reward, a warning),
// stays about four seconds and slides back. It lives across scenes, above every screen. A new
// banner replaces the one on screen at once (texts, icon and timing: there is no queue).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"

namespace lv {

class Element;
class Image;
class Text;

class PanelHandlerGameNotification : public Behaviour {
 public:
  enum class Type : int32_t {
    DuelInvite = 0,
    FriendshipInvite = 1,
    MessageReceived = 2,
    ServerReward = 3,
    Warning = 4,
    Other = 5,
  };
  // A value outside the table counts as MessageReceived.
  static Type TypeFrom(int32_t value);
  static const char* Name(Type type);

  static PanelHandlerGameNotification* Instance();

  static constexpr float kSlideSeconds = 1;
  static constexpr float kReturnDelay = 5;          // from the start of the slide in
  static constexpr size_t kDescriptionLimit = 120;  // characters; longer ones end in an ellipsis

  // Wired by the layout.
  Image* imageNotification = nullptr;
  Text* textTitle = nullptr;
  Text* textDescription = nullptr;
  Element* panelBase = nullptr;           // the banner that moves
  Element* panelStartPosition = nullptr;  // its resting place (a marker beside it)
  Element* panelEndPosition = nullptr;    // where it shows
  std::string spriteDuelRequest = "icon_duel";
  std::string spriteFriendshipRequest = "icon_friendship";
  std::string spriteEmpty = "white";
  std::string spriteDailyReward = "icon_reward";
  std::string spriteWarning = "icon_warning";
  std::string spriteOther = "icon_other";

  void ShowNotification(Type type, const std::string& title, const std::string& description);
  // A chat message: the sender's photo as icon.
  void ShowNotification(const std::string& fbid, const std::string& pid, const std::string& title,
                        const std::string& description);
  // The slide: in over 1 s, back over 1 s starting 5 s later. Earlier movements are stopped,
  // so the newest banner always gets its four seconds.
  void ShowNotifocationWithAnimation();
  // The tap on the banner: every movement stopped, back to rest in 1 s.
  void CloseNotification();

  // Whether the banner is away from its resting place (sliding or shown).
  bool isShowing() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetTexts(const std::string& title, const std::string& description);
  bool duplicate_ = false;
};

// Builds the banner under `parent` (the survivors' root: it is drawn above every scene).
PanelHandlerGameNotification* BuildGameNotification(Element& parent);

}  // namespace lv

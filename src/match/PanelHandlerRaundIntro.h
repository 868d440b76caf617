// The turn intro over the board screen: who plays against whom on what kind of board. It opens
// when a turn is set up and closes by itself after three seconds.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Coroutine.h"
#include "screens/PanelHandler.h"

namespace lv {

class CanvasGroup;
class Element;
class Image;
class Text;

class PanelHandlerRaundIntro : public PanelHandler {
 public:
  static PanelHandlerRaundIntro* Instance();

  // A player's small photo into an image; unset: a generated avatar.
  static std::function<void(Image* target, const std::string& fbid, const std::string& pid)>&
  loadPlayerPhoto();

  CanvasGroup* panelPlayer = nullptr;
  CanvasGroup* panelDuel = nullptr;
  CanvasGroup* panelRandom = nullptr;
  CanvasGroup* panelOpponent = nullptr;
  Text* textTitle = nullptr;
  Text* textPlayerName = nullptr;
  Text* textOpponentName = nullptr;
  Image* imagePlayer = nullptr;
  Image* imageOpponent = nullptr;

  // Shows the intro for the global board.
  void ShowPanel();
  void ButtonClose();
  void FadeAlphaFromTo(CanvasGroup* panel, float from, float to, float time, float delay);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  CoroutineTask FadeTask(CanvasGroup* panel, float to, float time, float delay);
  void LoadPhoto(Image* target, const std::string& fbid, const std::string& pid);
};

// Builds the intro under `parent` (hidden) and returns its controller.
PanelHandlerRaundIntro* BuildRaundIntro(Element& parent);

}  // namespace lv

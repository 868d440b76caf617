// The lobby's waiting boards: the button that shows how many boards wait for the player and
// the "UPCOMING GAMES" panel with one row per board (the opponent's name and photo, or the
// first-move title for a fresh board, a duel mark and the board's language flag). The rows only
// display. The list is asked for when the lobby starts and after a language change, and rebuilt
// whole from every reply.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/Requester.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Prefab.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class CanvasGroup;
class Element;
class Image;
class Text;

class PanelHandlerWaitingBoards : public Behaviour {
 public:
  using Json = lv::Json;
  using Callback = std::function<void(const Json& reply)>;

  // Collaborators, wired by the scene that assembles the lobby.
  struct Hooks {
    // A player's small photo into an image (fbid may be empty); unset: nothing.
    std::function<void(Image* target, const std::string& fbid, const std::string& pid)> loadSmallPhoto;
    // The flag sprite of a language code ("" when the lobby has none).
    std::function<std::string(const std::string& lang)> flagFor;
    // The lobby's opacity fade (from, to, seconds, then); unset: the end state at once.
    std::function<void(CanvasGroup* panel, float from, float to, float time, std::function<void()> then)>
        fade;
  };
  static Hooks& hooks();
  // The lobby's Requester, handed over by the lobby that holds this list; unset: the request layer.
  Requester request;

  static constexpr float kRowPitch = 60;  // units per row, a row being 50 high

  int32_t preparedElementCount = 15;
  Prefab rowTemplate;
  Element* content = nullptr;             // the panel's scrolling content, holds the rows
  Element* list = nullptr;                // the view the content scrolls in
  Element* panelWaitingBoards = nullptr;  // the panel (with a CanvasGroup)
  Element* buttonWaitingBoards = nullptr;
  Text* textButton = nullptr;  // the button's own text
  Text* textCount = nullptr;   // the count beside it
  Text* textTitle = nullptr;
  std::vector<Element*> rows;

  void GetWaitingBoards();
  void FillDataWaitingBoard(const Json& listOfWaitingBoards);
  void instantiateWaitingBoardRows();
  void ClearWaitingBoardsList();
  void ButtonClickWaitingBoards();
  void ButtonClickCloseWaitingBoards();
  void DisableWaitingBoardsPanel();
  // The panel is fading out after its close (a back press then is for the lobby under it).
  bool isClosing() const { return closing_; }
  // Makes the panel as tall as its rows, up to the room it has, so that the last row it shows
  // is a whole one.
  void FitPanelToRows();
  // How many rows the last reply filled.
  int32_t shownRows() const { return shown_; }

 private:
  int32_t shown_ = 0;
  bool closing_ = false;
  float fullBottom_ = 0;  // the panel's lower edge offset at its full height
  bool fullKnown_ = false;
};

// The waiting boards' parts in the lobby (built by BuildWaitingBoards).
struct WaitingBoardsParts {
  PanelHandlerWaitingBoards* controller = nullptr;
  Element* button = nullptr;  // under PLAY, in `middle`
  Element* panel = nullptr;   // the "UPCOMING GAMES" panel, in `panelParent`
};
WaitingBoardsParts BuildWaitingBoards(Element& middle, Element& panelParent);
// Moves the panel (built in the lobby's screen) in front of the bars of `frame`, the lobby's
// whole canvas, at the same place, so that its veil dims the bars as well.
void LayWaitingBoardsOverBars(Element& panel, Element& frame);

}  // namespace lv

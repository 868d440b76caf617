// The board screen of the scene "Game": shows the active board with the player's rack, lets
// the player lay tiles (see PlayerTile), checks the placement after every change, and sends
// the move or a pass. The reply opens the score screen while the next board, the new rack and
// the player's record are fetched; the score screen's next action starts the next turn.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/Requester.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Prefab.h"
#include "platform/services/JsonUtil.h"
#include "screens/Popups.h"
#include "words/PlayerLetterPlacement.h"
#include "words/ValidateWord.h"

namespace lv {

class BoardTile;
class Button;
class DataBoard;
class DynamicGrid;
class Element;
class Image;
class PlayerTile;
class Text;
class TreeRoot;

class PanelHandlerBoard : public Behaviour, public PlayerLetterPlacement {
 public:
  using Json = nlohmann::ordered_json;
  using Callback = std::function<void(const Json& reply)>;
  using ErrorCallback = std::function<void(const std::string& error)>;

  static PanelHandlerBoard* Instance();

  enum class Sound { LetterPlaced, LetterTaken };

  // The screens this one hands over to, set by their owners when they exist. Unset, the
  // screen falls back to the simplest working behaviour noted next to each.
  struct Hooks {
    // Sends a request; unset: the request layer (SocketController::Request).
    Requester request;
    // The scene's confirmation, question and loading popups (see Popups for the unset case).
    Popups popups;
    // The score screen with the reply's "data"; unset: the next turn starts at once.
    std::function<void(const Json& data)> showScoreScreen;
    // The turn intro; unset: nothing.
    std::function<void()> showRaundIntro;
    // The letter-change offer for a tile; unset: logged only.
    std::function<void(PlayerTile& tile)> letterMovedToRecycle;
    // A change of the letter in `index` (the letters helper calls UpdatePlayerLetters).
    std::function<void(PlayerTile& tile, int32_t index)> changePlayerLetter;
    // The definitions of the previous move; unset: the confirmation popup.
    std::function<void(const std::string& title, const std::string& body, const std::string& ok)>
        showDefinitions;
    // The energy refill; unset: the confirmation popup with NEED_ENERGY.
    std::function<void()> openEnergyPopup;
    // The opponent's profile; unset: nothing.
    std::function<void(const std::string& pid)> openOpponentProfile;
    // A player's small photo into an image; unset: a generated avatar.
    std::function<void(Image* target, const std::string& fbid, const std::string& pid)> loadPlayerPhoto;
    // The word tree of the current language; unset or null: no word is known.
    std::function<const TreeRoot*()> wordTree;
    // A turn has been set up: the board laid out and the rack filled; unset: nothing.
    std::function<void()> turnStarted;
    // A tap on cell (col, row) while no rack tile is selected; unset: nothing.
    std::function<void(int32_t col, int32_t row)> cellTapped;
    // The shuffle button under the rack; unset: nothing.
    std::function<void()> shuffleRack;
    // The effects of the player's hands on the tiles; unset: silence.
    std::function<void(Sound)> playSound;
  };
  static Hooks& hooks();
  // A tile laid on a cell, or taken back from the board to the rack.
  static void PlaySound(Sound sound);

  // Turn cycle fields.
  int32_t maxBoardSize = 12;
  int32_t playerLetterCount_ = 7;
  std::vector<BoardTile*> boardPool;
  std::vector<PlayerTile*> playerLetters;
  Button* buttonPlayTheRaund = nullptr;
  Text* textPlayButton = nullptr;
  Text* textRemainingRaund = nullptr;

  // Display fields, wired by the layout.
  Element* panelBase = nullptr;
  Prefab boardTileTemplate;
  Prefab playerTileTemplate;
  Element* panelTop = nullptr;
  Element* panelRival = nullptr;
  Element* panelInteraction = nullptr;
  Image* imageInteraction = nullptr;
  Element* boardGridBase = nullptr;
  Element* boardGrid = nullptr;
  Element* letterPlaces = nullptr;
  std::string block_1 = "block_1";
  std::array<std::string, 5> block_2L, block_3L, block_2W, block_3W;  // "az","en","fr","it","tr"
  std::map<std::string, std::map<std::string, std::string>> blockMap;
  Image* imageFlag = nullptr;
  std::map<std::string, std::string> flags;  // language -> sprite
  Element* panelDuelBoardScoreContainer = nullptr;
  Text* textDuelBoardScore = nullptr;
  Element* panelGameNameContainer = nullptr;
  Text* textGameName = nullptr;
  Text* textBoardId = nullptr;
  Text* playerName = nullptr;
  Image* imagePlayer = nullptr;
  Text* opponentName = nullptr;
  Image* imageOpponent = nullptr;
  Element* imageContainerOpponent = nullptr;
  Element* middleScorePanel = nullptr;
  Text* midScore = nullptr;
  Text* textBoardType = nullptr;
  Text* textRaund = nullptr;
  Element* imageRecycle = nullptr;
  Text* textRecycleCount = nullptr;
  Text* recycleTitle = nullptr;
  Text* recycleCost = nullptr;
  bool zoomedIn = false;

  // The move check of the last preview or send.
  ValidateWord validator;

  // PlayerLetterPlacement
  int32_t playerLetterCount() const override { return playerLetterCount_; }
  int32_t placedCol(int32_t slot) const override;
  int32_t placedRow(int32_t slot) const override;
  bool isPlayerLetterAtLocation(int32_t col, int32_t row) const override;

  // Reads a "G_ACB" reply into the global board and challenge; false when it holds no board.
  static bool ReadActiveBoard(const Json& reply);

  // Turn cycle.
  void setUpBoardForNewGame();
  void CheckBoardIdAndStartTheGameBeforeNewRaund();
  void SetupNewRaund();
  void InitializePlayerLetters();
  void ButtonClick_PlayTheRaund();
  void PassTheRaund();
  void GetActiveBoard();
  void GetPlayerLetters();
  void GetPlayerData();
  // "RD_RB" with empty data, reply ignored. No control of this screen calls it: the duel on a
  // board's opponent is asked, with its data, from the player popup (PanelHandlerUserBasedPopup).
  void RequestDuelOnRandomBoard();
  void UpdatePlayedStatus();
  void SetPlayersMovePoint();
  void ClearPlayerMovePoint();
  BoardTile* GetBoardTileAt(int32_t col, int32_t row) const;
  void ButtonClick_ResetPlayerLettersPositions();
  void ResetPlayerLetters();
  void ButtonClick_Recycle();
  void ButtonClick_LetterPanel();
  void RotateRecycleIcon();
  void ButtonClick_ReturnHome();
  void OpponentImageClick();
  void UpdatePlayerLetters(int32_t index);
  // After the connection dropped while the server had a move or a pass of this turn and its
  // answer was lost (SocketController::Request, lostCallback): the move may or may not have
  // been played. Reads the board and the rack again and lays out the board the server hands
  // out now: the next one when the move was played, the same one with the tiles back on the
  // rack when it was not; the send button takes touches again.
  void ResynchroniseTurn();
  // The same after a letter change: the rack (and its price) as the server holds them.
  void ResynchroniseRack();
  // Runs the move check on the tiles as they lie.
  int32_t checkLettersOnTheBoard();

  // Display.
  void wideScreenFix();
  void CreateTiles();
  void InitializeBlockMap();
  void InitializeNewBoard();
  void SetColRowCount(int32_t col, int32_t row);
  void SetLastMoveDefsAndLettersColours();
  void FillUpperPanel();
  void UpdateRecycleCost();
  void ButtonZoom();

  // The placed tiles in rack order.
  std::vector<PlayerTile*> placedTiles() const;
  // The bonus sprite of a grid value on a board of `lang` ("" leaves the picture as it is).
  std::string BonusSprite(int32_t gridValue, const std::string& lang) const;
  // The confirmation popup (logged when the scene has none).
  void ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                   std::function<void()> fn = {});
  // The side of the board in use.
  int32_t size() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static void Request(const std::string& code, Json data, Callback cb, ErrorCallback err = {},
                      std::function<void()> lost = {});
  // False (and the board in memory kept) when the reply holds no board that can be read.
  bool ReadNextBoard(const Json& reply);
  void ShowErrorThenMainMenu(const std::string& error);
  void OnTurnReply(const Json& reply, bool pass);
  void ShowScoreScreen(const Json& data);
  void OpenEnergyPopup();
  void LoadPhoto(Image* target, const std::string& fbid, const std::string& pid);

  bool tilesCreated_ = false;
  bool duplicate_ = false;
  uint32_t raundsSetUp_ = 0;  // one more for every turn laid out
};

}  // namespace lv

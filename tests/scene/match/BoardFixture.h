// The "Game" scene on a stepped clock with the null backend. Requests go to a fake that keeps
// them so that each test answers (or does not answer) them itself.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/art/Presentation.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/LoginScene.h"
#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "match/BoardTile.h"
#include "match/DataBoard.h"
#include "match/PanelHandlerBoard.h"
#include "match/PlayerTile.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestDriver.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerYesNoPopup.h"
#include "screens/PopupConfirm.h"
#include "screens/PopupLoading.h"
#include "words/TreeRoot.h"

namespace lv::test {

using Json = nlohmann::ordered_json;

// One captured call of the request hook. Nothing answers it by itself: a test plays the server by
// invoking callback or error, and until then the screen is still waiting.
struct SentRequest {
  std::string code;
  Json data;
  PanelHandlerBoard::Callback callback;
  PanelHandlerBoard::ErrorCallback error;
};

// A board of side `size` in `lang`: bonus cells at the corners and the centre, `words` laid
// as (col, row, text, vertical).
struct BoardSpec {
  int size = 9;
  std::string id = "board-1";
  std::string lang = "en";
  int type = 1;
  int raund = 3;
  // The default word covers (2, 4), (3, 4) and (4, 4), which fits even the smallest board used,
  // size 5.
  std::vector<std::tuple<int, int, std::string, bool>> words{{2, 4, "CAT", false}};
  Json lastmove = nullptr;
  Json duel = nullptr;
};

// Turns a spec into the JSON that DataBoard::Initialize reads. Grid, letters and skin are all
// indexed column first, then row. Words are laid in order, so where two cross the later one's
// letter stays.
inline Json MakeBoard(const BoardSpec& s) {
  std::vector<std::vector<std::string>> cells(static_cast<size_t>(s.size),
                                              std::vector<std::string>(static_cast<size_t>(s.size)));
  for (const auto& [c, r, word, vertical] : s.words) {
    for (size_t i = 0; i < word.size(); ++i) {
      // A word advances along the columns, or along the rows when vertical: {5, 2, "CAT", true}
      // fills (5, 2), (5, 3) and (5, 4). The indexes are not checked, so each word must fit the
      // size. Each char becomes a cell, which limits words to one-byte letters.
      const size_t cc = static_cast<size_t>(c) + (vertical ? 0 : i);
      const size_t rr = static_cast<size_t>(r) + (vertical ? i : 0);
      cells[cc][rr] = std::string(1, word[i]);
    }
  }
  Json grid = Json::array(), letters = Json::array(), skin = Json::array();
  for (int c = 0; c < s.size; ++c) {
    Json g = Json::array(), l = Json::array(), k = Json::array();
    for (int r = 0; r < s.size; ++r) {
      const bool corner = (c == 0 || c == s.size - 1) && (r == 0 || r == s.size - 1);
      // Corners take precedence over the centre. The centre uses integer division: (4, 4) at size
      // 9, (5, 5) at size 10.
      g.push_back(corner ? -3 : (c == s.size / 2 && r == s.size / 2) ? 2 : 1);
      const std::string& v = cells[static_cast<size_t>(c)][static_cast<size_t>(r)];
      // An empty cell is sent as null, not as an empty string.
      l.push_back(v.empty() ? Json(nullptr) : Json(v));
      k.push_back(nullptr);
    }
    grid.push_back(g);
    letters.push_back(l);
    skin.push_back(k);
  }
  Json b{{"gridsize", s.size}, {"_id", s.id},  {"lang", s.lang},     {"type", s.type}, {"raund", s.raund},
         {"changed", 0},       {"grid", grid}, {"letters", letters}, {"skin", skin}};
  // Without a previous move the key is still present, as an object whose letterlist is null; duel,
  // in contrast, is left out entirely when unset.
  b["lastmove"] = s.lastmove.is_null() ? Json{{"letterlist", nullptr}} : s.lastmove;
  if (!s.duel.is_null()) b["duel"] = s.duel;
  return b;
}

class BoardSceneTest : public ::testing::Test {
 protected:
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  // Grows with every request and is not cleared by TearDown, so a test that calls SetUp again by
  // hand still sees the earlier entries.
  std::vector<SentRequest> sent;
  TreeRoot tree;
  std::vector<PlayerTile*> recycled;
  std::vector<Json> scoreScreens;
  int energyPopups = 0;
  // Like drawing, this is read inside SetUp; a change takes effect only if made before SetUp runs.
  Vec2 screenSize{480, 800};  // pixels of the null backend
  bool drawing = false;       // the offscreen backend with the real art instead

  void SetUp() override {
    ResetAllSingletonsForTesting();
    Constants::ResetToDefaults();
    // Set after ResetToDefaults, which would otherwise overwrite it. With these values CAT is 3 +
    // 1 + 1 = 5, and adding an S on a plain cell makes CATS 6.
    Constants::letterPoints["en"] = {{"A", 1}, {"C", 3}, {"E", 1}, {"N", 1}, {"O", 1},
                                     {"R", 1}, {"S", 1}, {"T", 1}, {"X", 8}};
    ASSERT_TRUE(Localization::Init());
    for (const char* w :
         {"CAT", "CATS", "SCAT", "AT", "AS", "TO", "ON", "NO", "SO", "TA", "ART", "ARTS", "EAT", "EATS"})
      tree.add(std::string_view(w));
    GlobalData::lastPlayedBoardId.clear();

    EngineOptions o;
    o.clock = clock;
    if (drawing) {
      // Registration comes first because CreateBackend looks the backend up by name.
      app::RegisterPresentationBackends();
      o.backend = CreateBackend("offscreen");
      ASSERT_NE(o.backend, nullptr);
    } else {
      o.backend = std::make_unique<NullBackend>(screenSize);
    }
    engine = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine->start());
    if (drawing) app::StartPresentation(*engine, true);
    // A minimal scene that exists to create GlobalData, whose player is filled in below and whose
    // board Open sets before the game scene loads.
    SceneManager::Register("Boot", [](Element& root) { root.AddChild("GlobalData")->add<GlobalData>(); });
    SceneManager::LoadScene("Boot");
    engine->advance(0.02);
    ASSERT_NE(GlobalData::Instance(), nullptr);
    GlobalData::currentLanguage = "en";
    DataPlayer& me = *GlobalData::Instance()->player;
    me.pid = "me-1";
    me.pn = "Deniz";
    me.energy = 5;
    me.recycle = 1;
    // The position is the rack slot: Tile(0) is S, Tile(6) is N.
    me.letters = {"S", "A", "T", "E", "R", "O", "N"};
    app::RegisterGameScene();
    // The scene wires the board screen to its overlays; these tests stand in for them.
    auto& hooks = PanelHandlerBoard::hooks();
    // Emptied first so that a hook not replaced below stays unset instead of keeping an earlier
    // value.
    hooks = {};
    hooks.request = [this](const std::string& code, Json data, PanelHandlerBoard::Callback cb,
                           PanelHandlerBoard::ErrorCallback err, RequestLost) {
      sent.push_back({code, std::move(data), std::move(cb), std::move(err)});
    };
    hooks.popups = app::ScenePopups();
    hooks.wordTree = [this] { return &tree; };
    hooks.letterMovedToRecycle = [this](PlayerTile& t) { recycled.push_back(&t); };
    hooks.showScoreScreen = [this](const Json& data) { scoreScreens.push_back(data); };
    hooks.openEnergyPopup = [this] { ++energyPopups; };
  }

  void TearDown() override {
    // The hooks are static and their lambdas capture this fixture, so they go first. The
    // presentation stops while its engine still exists, and the singletons are reset once the
    // engine is gone.
    PanelHandlerBoard::hooks() = {};
    if (drawing) app::StopPresentation();
    engine.reset();
    ResetAllSingletonsForTesting();
    Constants::ResetToDefaults();
    GlobalData::lastPlayedBoardId.clear();
  }

  // Puts `spec` into the global state and opens the scene.
  void Open(const BoardSpec& spec = {}) {
    auto board = std::make_shared<DataBoard>();
    // "me-1" matches the pid given to the player in SetUp, which is how the board tells own moves
    // from the opponent's.
    ASSERT_TRUE(board->Initialize(MakeBoard(spec), "me-1", Constants::fillratio));
    GlobalData::Instance()->board = board;
    SceneManager::LoadScene("Game");
    engine->advanceFrames(3, 1.0 / 60);
    // A failed assertion in a helper leaves only the helper; the calling test runs on.
    ASSERT_NE(Screen(), nullptr);
  }

  static PanelHandlerBoard* Screen() { return PanelHandlerBoard::Instance(); }
  static DataBoard& Board() { return *GlobalData::Instance()->board; }
  PlayerTile* Tile(int i) const { return Screen()->playerLetters[static_cast<size_t>(i)]; }
  BoardTile* Cell(int c, int r) const { return Screen()->GetBoardTileAt(c, r); }
  // Reads the playing grid, which includes tiles placed this turn; lettersBase holds the board
  // without them.
  const std::string& At(int c, int r) const {
    return Board().letters[static_cast<size_t>(c)][static_cast<size_t>(r)];
  }

  Vec2 Center(const Element& e) const { return ScreenCenter(e); }
  Vec2 Center(const Behaviour* b) const { return ScreenCenter(*b->element()); }

  void TapOn(const Behaviour* b) { ASSERT_TRUE(lv::Tap(*engine, *b->element())) << b->element()->path(); }
  void TapOn(const std::string& path) {
    Element* e = SceneManager::Find(path);
    ASSERT_NE(e, nullptr) << path;
    ASSERT_TRUE(lv::Tap(*engine, *e)) << path;
  }
  void Drag(const Behaviour* from, Vec2 to) {
    DragPath(*engine, Center(from), to, 8);
    engine->advanceFrames(2, 1.0 / 60);
  }
  // Taps rack tile `i`, then cell (c, r).
  void TapPlace(int i, int c, int r) {
    // The order matters: the first tap selects the tile, and a cell tapped with no tile selected
    // places nothing.
    TapOn(Tile(i));
    TapOn(Cell(c, r));
  }

  int Count(const std::string& code) const {
    int n = 0;
    for (const auto& s : sent) n += s.code == code ? 1 : 0;
    return n;
  }
  // Searches from the newest entry and gives null when the code was never sent. The pointer refers
  // into sent, so the next recorded request may invalidate it.
  SentRequest* Last(const std::string& code) {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }

  static std::string PlayLabel() { return Screen()->textPlayButton->text; }
  static std::string Remaining() { return Screen()->textRemainingRaund->text; }
  static bool Locked() { return !Screen()->buttonPlayTheRaund->interactable; }

  // Every placed tile's letter lies on its cell, no two tiles share a cell, and the playing
  // grid differs from the board's letters exactly on the placed cells.
  void ExpectInvariant() {
    std::set<std::pair<int, int>> cells;
    for (PlayerTile* t : Screen()->playerLetters) {
      if (!t->isPlaced()) continue;
      // insert reports false for a cell already in the set, which exposes two tiles claiming it.
      EXPECT_TRUE(cells.insert({t->placedCol, t->placedRow}).second) << "two tiles on one cell";
      EXPECT_EQ(At(t->placedCol, t->placedRow), t->letter);
      EXPECT_EQ(t->element()->parent(), Cell(t->placedCol, t->placedRow)->element());
    }
    const DataBoard& b = Board();
    for (int c = 0; c < b.size; ++c)
      for (int r = 0; r < b.size; ++r) {
        const bool differs = b.letters[static_cast<size_t>(c)][static_cast<size_t>(r)] !=
                             b.lettersBase[static_cast<size_t>(c)][static_cast<size_t>(r)];
        // Checks both directions. With S placed on (5, 4), the grids differ there and the set
        // contains it. A letter left behind after its tile returned, or a tile that never wrote
        // its letter, breaks the equality.
        EXPECT_EQ(differs, cells.count({c, r}) == 1) << "cell " << c << "," << r;
      }
  }
};

}  // namespace lv::test

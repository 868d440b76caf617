/*
 * Turns the JSON of a board into the record that the match works on, and answers small questions
 * about it. Initialize reads into a local board and moves it over the live one at the end, so a
 * refused board changes nothing. It keeps the received letters in lettersBase and a second copy in
 * letters, which takes the player's tentative ones; ClearPlayingBoard copies the first over the
 * second. The last move is read before the opponent, because the opponent's points, and outside
 * duels the other details too, are taken from it.
 */
#include "match/DataBoard.h"

#include <cmath>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "data/DataJson.h"
#include "data/DataPlayer.h"
#include "platform/services/HtmlEntities.h"
#include "platform/services/Log.h"

namespace lv {

namespace {

using Json = nlohmann::ordered_json;

// A square array of arrays of side `size` under `key`.
const Json& SquareGrid(const DataJsonReader& board, const char* key, int32_t size) {
  const Json& v = board.Value(key);
  bool ok = v.is_array() && v.size() == static_cast<size_t>(size);
  // The loop stops at the first column of the wrong length. Later code can then index the grid up
  // to size - 1 both ways without checks of its own.
  for (size_t i = 0; ok && i < v.size(); ++i)
    ok = v[i].is_array() && v[i].size() == static_cast<size_t>(size);
  if (!ok)
    throw DataJsonError(
        key, std::string("\"") + key + "\" is not " + std::to_string(size) + " x " + std::to_string(size));
  return v;
}

// An optional text: empty when absent, null or not a string.
std::string OptionalText(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Builds two rich texts in one pass: the title lists the words, the body gives their numbered
// meanings. Words AB and CD give the title "<b>AB, CD</b> ".
void BuildDefinitions(const Json& wdefs, DataBoard::Move& move) {
  // Definitions only decorate the definition popup: a malformed entry contributes what it has.
  std::string title = "<b>";
  std::string text = "\n";
  bool first = true;
  for (const Json& def : wdefs) {
    std::string word = def.is_object() ? OptionalText(def, "word") : std::string();
    if (!first) title += ", ";
    // Cleared even when the word is empty, so the commas follow the number of entries and not the
    // number of readable words.
    first = false;
    title += word;
    text += "<b>" + HtmlDecode(word) + "</b> \n\n";
    if (!def.is_object()) continue;
    auto result = def.find("result");
    if (result == def.end() || !result->is_array()) continue;
    int number = 0;
    for (const Json& meaning : *result) {
      // A malformed meaning still uses up a number: if the second of three is not an object, the
      // third is still shown as 3.
      text += "<b>" + std::to_string(++number) + ".</b> ";
      if (!meaning.is_object()) {
        text += "\n\n";
        continue;
      }
      auto type = meaning.find("type");
      if (type != meaning.end() && type->is_string())
        text += "<i>(" + HtmlDecode(type->get<std::string>()) + ")</i> ";
      auto definition = meaning.find("definition");
      if (definition != meaning.end() && definition->is_string())
        text += HtmlDecode(definition->get<std::string>());
      auto example = meaning.find("example");
      if (example != meaning.end() && example->is_string())
        text += "\n<i>" + HtmlDecode(example->get<std::string>()) + "</i> ";
      text += "\n\n";
    }
  }
  move.definitionTitle = title + "</b> ";
  move.definitions = std::move(text);
}

}  // namespace

bool DataBoard::Initialize(const nlohmann::ordered_json& data) {
  GlobalData* global = GlobalData::Instance();
  // Without a player the id is empty, and the inviter of a duel is then taken for the opponent
  // unless its pid is empty too.
  const std::string ownPid =
      global != nullptr && global->player && global->player->pid ? *global->player->pid : "";
  return Initialize(data, ownPid, Constants::fillratio);
}

bool DataBoard::Initialize(const nlohmann::ordered_json& data, const std::string& ownPid, float fillratio) {
  if (log::DebugEnabled()) log::Debug("BoardData: {}", datajson::Dump(data));
  // Everything below writes to this local board. The live one is touched once nothing can be
  // refused any more.
  DataBoard b;
  try {
    // The board's keys have fixed kinds: a number is a JSON number, a text a JSON string.
    const DataJsonReader read(data, "board", DataJsonReader::Kinds::Strict);
    b.size = read.Int("gridsize");
    b.id = read.Text("_id");
    b.lang = read.Text("lang");
    b.type = read.Int("type");
    b.raund = read.Int("raund");
    b.changed = read.Int("changed");
    if (b.size < 1 || b.size > kMaxSize)
      throw DataJsonError("gridsize", "\"gridsize\" " + std::to_string(b.size) + " is outside 1..12");

    // Starts as the number of cells that may be filled, rounded down, and drops by one for each
    // letter found below. With size 10 and a ratio of 0.55 it starts at 55; 12 letters on the
    // board leave 43.
    b.remaining =
        static_cast<int32_t>(std::floor(fillratio * static_cast<float>(b.size) * static_cast<float>(b.size)));
    const Json& g = SquareGrid(read, "grid", b.size);
    const Json& l = SquareGrid(read, "letters", b.size);
    const Json& s = SquareGrid(read, "skin", b.size);
    const auto n = static_cast<size_t>(b.size);
    b.grid.assign(n, std::vector<int32_t>(n, 0));
    b.lettersBase.assign(n, std::vector<std::string>(n));
    b.skin.assign(n, std::vector<int32_t>(n, 0));
    for (size_t c = 0; c < n; ++c) {
      for (size_t r = 0; r < n; ++r) {
        const Json& gv = g[c][r];
        const Json& lv = l[c][r];
        const Json& sv = s[c][r];
        // A bonus value is required in each cell, while letter and skin may be null. A null letter
        // means an empty cell and does not lower `remaining`.
        if (!gv.is_number() || !(lv.is_null() || lv.is_string()) || !(sv.is_null() || sv.is_number()))
          throw DataJsonError("grid", "cell (" + std::to_string(c) + ", " + std::to_string(r) +
                                          ") has a value of the wrong kind");
        b.grid[c][r] = json::ToInt(&gv);
        if (lv.is_string()) {
          b.lettersBase[c][r] = lv.get<std::string>();
          --b.remaining;
        }
        b.skin[c][r] = json::ToInt(&sv);
      }
    }
    // The playing copy starts equal to the base. It is made after the loop, when the base is
    // complete.
    b.letters = b.lettersBase;

    const DataJsonReader last = read.Object("lastmove");
    const Json& list = last.Value("letterlist");
    // A null list means that no move came before: hasLastMove stays false and the rest of the move
    // keeps its defaults. An empty array does count as a move, but one without letters.
    if (!list.is_null()) {
      if (!list.is_array()) throw DataJsonError("letterlist", "\"letterlist\" is neither an array nor null");
      Move& m = b.lastMove;
      m.hasLastMove = true;
      m.bio = OptionalText(last.json(), "bio");
      m.fbid = OptionalText(last.json(), "fbid");
      m.pn = last.Text("pn");
      m.level = last.Int("level");
      m.point = last.Int("point");
      m.pid = last.Text("pid");
      for (const Json& item : list) {
        const DataJsonReader letterRead(item, "letter", DataJsonReader::Kinds::Strict);
        Letter letter;
        letter.x = letterRead.Int("x");
        letter.y = letterRead.Int("y");
        letter.p = letterRead.Int("p");
        letter.L = letterRead.Text("L");
        m.letterList.push_back(std::move(letter));
      }
      // Definitions are required just when the move laid letters; for an empty list the key is not
      // even read.
      if (!m.letterList.empty()) {
        const Json& wdefs = last.Value("wdefs");
        if (!wdefs.is_array()) throw DataJsonError("wdefs", "\"wdefs\" is not an array");
        BuildDefinitions(wdefs, m);
      }
    }
    log::Debug("type: {} -raund: {}", b.type, b.raund);

    if (b.type == 2) {
      const DataJsonReader duel = read.Object("duel");
      Player sides[2];
      const char* names[2] = {"inviter", "guest"};
      for (int i = 0; i < 2; ++i) {
        const DataJsonReader side = duel.Object(names[i]);
        sides[i].pid = side.Text("pid");
        sides[i].fbid = side.Text("fbid");
        sides[i].bio = side.Text("bio");
        sides[i].pn = side.Text("pn");
        sides[i].level = side.Int("level");
        sides[i].duelPoint = side.Int("point");
      }
      // The inviter is the opponent unless its pid is the player's own. For own id "7", inviter
      // "7" and guest "9", the test is false: the guest becomes the opponent and the inviter's
      // points become playerDuelBoardScore.
      const bool inviterIsOpponent = sides[0].pid != ownPid;
      b.opponent = inviterIsOpponent ? sides[0] : sides[1];
      b.playerDuelBoardScore = inviterIsOpponent ? sides[1].duelPoint : sides[0].duelPoint;
      // In the first raund no move of the opponent has been made, so its move points are 0
      // whatever the last move holds.
      b.opponent.point = b.raund > 1 ? b.lastMove.point : 0;
    } else if (b.raund > 1) {
      // Outside duels the opponent is whoever made the last move. In the first raund this branch
      // is skipped and the opponent stays empty.
      b.opponent.fbid = b.lastMove.fbid;
      b.opponent.pid = b.lastMove.pid;
      b.opponent.bio = b.lastMove.bio;
      b.opponent.pn = b.lastMove.pn;
      b.opponent.level = b.lastMove.level;
      b.opponent.point = b.lastMove.point;
      b.opponent.duelPoint = 0;
    }
  } catch (const DataJsonError& e) {
    log::Warn("BoardData: board refused ({}); the previous board stays", e.what());
    return false;
  }
  *this = std::move(b);
  return true;
}

std::string DataBoard::GetBoardTypeText() const {
  // The order matters little, as the types differ; a type 1 board after its first raund falls
  // through to the normal title.
  if (type == 1 && raund == 1) return Localization::BOARD_TITLE_FIRST();
  if (type == 2) return Localization::BOARD_TITLE_DUEL();
  return Localization::BOARD_TITLE_NORMAL();
}

void DataBoard::ClearPlayingBoard() {
  // Cell by cell, so a playing copy of another shape can never be read out of bounds.
  letters.resize(lettersBase.size());
  for (size_t c = 0; c < lettersBase.size(); ++c) letters[c] = lettersBase[c];
}

bool DataBoard::IsLastMoveLetter(int32_t c, int32_t r) const {
  // Compares positions and not letters; without a last move the list is empty and the answer is
  // false.
  for (const Letter& letter : lastMove.letterList)
    if (letter.x == c && letter.y == r) return true;
  return false;
}

}  // namespace lv

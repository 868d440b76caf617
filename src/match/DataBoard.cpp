#include "match/DataBoard.h"

#include <cmath>
#include <limits>
#include <optional>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "data/DataPlayer.h"
#include "platform/services/HtmlEntities.h"
#include "platform/services/Log.h"

namespace lv {

namespace {

using Json = nlohmann::ordered_json;

// Why a board was refused; empty while it is fine.
struct Problem {
  std::string what;
  explicit operator bool() const { return !what.empty(); }
};

int32_t Truncate(const Json& v) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      return u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                 ? std::numeric_limits<int32_t>::max()
                 : static_cast<int32_t>(u);
    }
    auto i = v.get<int64_t>();
    if (i > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (i < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(i);
  }
  double d = std::trunc(v.get<double>());
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(d);
}

// Readers of required members: they note the first problem and return a neutral value.
class Reader {
 public:
  Problem problem;

  const Json* member(const Json& obj, const char* key, const char* where) {
    if (problem) return nullptr;
    if (!obj.is_object()) {
      problem.what = std::string(where) + " is not an object";
      return nullptr;
    }
    auto it = obj.find(key);
    if (it == obj.end()) {
      problem.what = std::string("missing \"") + key + "\" in " + where;
      return nullptr;
    }
    return &*it;
  }
  int32_t number(const Json& obj, const char* key, const char* where) {
    const Json* v = member(obj, key, where);
    if (!v) return 0;
    if (!v->is_number()) {
      problem.what = std::string("\"") + key + "\" in " + where + " is not a number";
      return 0;
    }
    return Truncate(*v);
  }
  std::string text(const Json& obj, const char* key, const char* where) {
    const Json* v = member(obj, key, where);
    if (!v) return {};
    if (!v->is_string()) {
      problem.what = std::string("\"") + key + "\" in " + where + " is not a string";
      return {};
    }
    return v->get<std::string>();
  }
  // A square array of arrays of side `size`.
  const Json* grid(const Json& obj, const char* key, int32_t size) {
    const Json* v = member(obj, key, "board");
    if (!v) return nullptr;
    bool ok = v->is_array() && v->size() == static_cast<size_t>(size);
    for (size_t i = 0; ok && i < v->size(); ++i)
      ok = (*v)[i].is_array() && (*v)[i].size() == static_cast<size_t>(size);
    if (!ok) {
      problem.what =
          std::string("\"") + key + "\" is not " + std::to_string(size) + " x " + std::to_string(size);
      return nullptr;
    }
    return v;
  }
  void fail(std::string what) {
    if (!problem) problem.what = std::move(what);
  }
};

// An optional text: empty when absent, null or not a string.
std::string OptionalText(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void BuildDefinitions(const Json& wdefs, DataBoard::Move& move) {
  // Definitions only decorate the definition popup: a malformed entry contributes what it has.
  std::string title = "<b>";
  std::string text = "\n";
  bool first = true;
  for (const Json& def : wdefs) {
    std::string word = def.is_object() ? OptionalText(def, "word") : std::string();
    if (!first) title += ", ";
    first = false;
    title += word;
    text += "<b>" + HtmlDecode(word) + "</b> \n\n";
    if (!def.is_object()) continue;
    auto result = def.find("result");
    if (result == def.end() || !result->is_array()) continue;
    int number = 0;
    for (const Json& meaning : *result) {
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

std::string DumpForLog(const Json& data) { return data.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

bool DataBoard::Initialize(const nlohmann::ordered_json& data) {
  GlobalData* global = GlobalData::Instance();
  const std::string ownPid =
      global != nullptr && global->player && global->player->pid ? *global->player->pid : "";
  return Initialize(data, ownPid, Constants::fillratio);
}

bool DataBoard::Initialize(const nlohmann::ordered_json& data, const std::string& ownPid, float fillratio) {
  if (log::DebugEnabled()) log::Debug("BoardData: {}", DumpForLog(data));
  Reader read;
  DataBoard b;
  b.size = read.number(data, "gridsize", "board");
  b.id = read.text(data, "_id", "board");
  b.lang = read.text(data, "lang", "board");
  b.type = read.number(data, "type", "board");
  b.raund = read.number(data, "raund", "board");
  b.changed = read.number(data, "changed", "board");
  if (!read.problem && (b.size < 1 || b.size > kMaxSize))
    read.fail("\"gridsize\" " + std::to_string(b.size) + " is outside 1..12");

  if (!read.problem) {
    b.remaining =
        static_cast<int32_t>(std::floor(fillratio * static_cast<float>(b.size) * static_cast<float>(b.size)));
    const Json* g = read.grid(data, "grid", b.size);
    const Json* l = read.grid(data, "letters", b.size);
    const Json* s = read.grid(data, "skin", b.size);
    if (g && l && s) {
      const auto n = static_cast<size_t>(b.size);
      b.grid.assign(n, std::vector<int32_t>(n, 0));
      b.lettersBase.assign(n, std::vector<std::string>(n));
      b.skin.assign(n, std::vector<int32_t>(n, 0));
      for (size_t c = 0; c < n && !read.problem; ++c) {
        for (size_t r = 0; r < n; ++r) {
          const Json& gv = (*g)[c][r];
          const Json& lv = (*l)[c][r];
          const Json& sv = (*s)[c][r];
          if (!gv.is_number() || !(lv.is_null() || lv.is_string()) || !(sv.is_null() || sv.is_number())) {
            read.fail("cell (" + std::to_string(c) + ", " + std::to_string(r) +
                      ") has a value of the wrong kind");
            break;
          }
          b.grid[c][r] = Truncate(gv);
          if (lv.is_string()) {
            b.lettersBase[c][r] = lv.get<std::string>();
            --b.remaining;
          }
          b.skin[c][r] = sv.is_null() ? 0 : Truncate(sv);
        }
      }
      b.letters = b.lettersBase;
    }
  }

  if (const Json* last = read.member(data, "lastmove", "board")) {
    const Json* list = read.member(*last, "letterlist", "lastmove");
    if (list && !list->is_null()) {
      if (!list->is_array()) read.fail("\"letterlist\" is neither an array nor null");
      Move& m = b.lastMove;
      m.hasLastMove = true;
      if (last->is_object()) {
        m.bio = OptionalText(*last, "bio");
        m.fbid = OptionalText(*last, "fbid");
      }
      m.pn = read.text(*last, "pn", "lastmove");
      m.level = read.number(*last, "level", "lastmove");
      m.point = read.number(*last, "point", "lastmove");
      m.pid = read.text(*last, "pid", "lastmove");
      if (!read.problem) {
        for (const Json& item : *list) {
          Letter letter;
          letter.x = read.number(item, "x", "letter");
          letter.y = read.number(item, "y", "letter");
          letter.p = read.number(item, "p", "letter");
          letter.L = read.text(item, "L", "letter");
          if (read.problem) break;
          m.letterList.push_back(std::move(letter));
        }
      }
      if (!read.problem && !m.letterList.empty()) {
        const Json* wdefs = read.member(*last, "wdefs", "lastmove");
        if (wdefs && !wdefs->is_array()) read.fail("\"wdefs\" is not an array");
        if (!read.problem) BuildDefinitions(*wdefs, m);
      }
    }
  }

  if (!read.problem) log::Debug("type: {} -raund: {}", b.type, b.raund);

  if (!read.problem && b.type == 2) {
    const Json* duel = read.member(data, "duel", "board");
    const Json* inviter = duel ? read.member(*duel, "inviter", "duel") : nullptr;
    const Json* guest = duel ? read.member(*duel, "guest", "duel") : nullptr;
    Player sides[2];
    const Json* objects[2] = {inviter, guest};
    for (int i = 0; i < 2 && !read.problem; ++i) {
      sides[i].pid = read.text(*objects[i], "pid", "duel player");
      sides[i].fbid = read.text(*objects[i], "fbid", "duel player");
      sides[i].bio = read.text(*objects[i], "bio", "duel player");
      sides[i].pn = read.text(*objects[i], "pn", "duel player");
      sides[i].level = read.number(*objects[i], "level", "duel player");
      sides[i].duelPoint = read.number(*objects[i], "point", "duel player");
    }
    if (!read.problem) {
      const bool inviterIsOpponent = sides[0].pid != ownPid;
      b.opponent = inviterIsOpponent ? sides[0] : sides[1];
      b.playerDuelBoardScore = inviterIsOpponent ? sides[1].duelPoint : sides[0].duelPoint;
      b.opponent.point = b.raund > 1 ? b.lastMove.point : 0;
    }
  } else if (!read.problem && b.raund > 1) {
    b.opponent.fbid = b.lastMove.fbid;
    b.opponent.pid = b.lastMove.pid;
    b.opponent.bio = b.lastMove.bio;
    b.opponent.pn = b.lastMove.pn;
    b.opponent.level = b.lastMove.level;
    b.opponent.point = b.lastMove.point;
    b.opponent.duelPoint = 0;
  }

  if (read.problem) {
    log::Warn("BoardData: board refused ({}); the previous board stays", read.problem.what);
    return false;
  }
  *this = std::move(b);
  return true;
}

std::string DataBoard::GetBoardTypeText() const {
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
  for (const Letter& letter : lastMove.letterList)
    if (letter.x == c && letter.y == r) return true;
  return false;
}

}  // namespace lv

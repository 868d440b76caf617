#include "match/BestPlayAdvisor.h"

#include <algorithm>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "match/DataBoard.h"

namespace lv {

BestPlayAdvisor* BestPlayAdvisor::Instance() { return SingleInstance<BestPlayAdvisor>::Get(); }

BestPlayAdvisor::Hooks& BestPlayAdvisor::hooks() {
  static Hooks h;
  return h;
}

void BestPlayAdvisor::Awake() {
  if (!SingleInstance<BestPlayAdvisor>::Claim(this)) {
    duplicate_ = true;
    return;
  }
  turnFinder_ = std::make_unique<BestPlayFinder>();
  previousFinder_ = std::make_unique<BestPlayFinder>();
}

void BestPlayAdvisor::OnDestroy() {
  // The finders wait for a running search and drop answers still on their way.
  turnFinder_.reset();
  previousFinder_.reset();
}

void BestPlayAdvisor::Update() { Refresh(); }

void BestPlayAdvisor::Clear() {
  if (turnFinder_) turnFinder_->Cancel();
  if (previousFinder_) previousFinder_->Cancel();
  turnBest_.reset();
  previousBest_.reset();
  turnSearching_ = false;
  hasPrevious_ = false;
  active_ = false;
  tree_.reset();
}

ValidateWord::LetterTable BestPlayAdvisor::LetterPoints() const {
  auto table = Constants::letterPoints.find(language_);
  return table != Constants::letterPoints.end() ? table->second : ValidateWord::LetterTable{};
}

void BestPlayAdvisor::StartTurn(const DataBoard& board, const std::vector<std::string>& rack) {
  Clear();
  if (duplicate_ || !turnFinder_) return;
  active_ = true;
  board_ = PlayBoard::FromBase(board);
  rack_ = rack;
  language_ = GlobalData::currentLanguage;
  tree_ = hooks().wordTree ? hooks().wordTree() : nullptr;

  // The previous move: its letters taken off the board, and those letters as the rack. The
  // first move of a random board has no previous move to measure (its letters came with it).
  previousBoard_ = PlayBoard{};
  previousRack_.clear();
  const DataBoard::Move& last = board.lastMove;
  if (last.hasLastMove && !last.letterList.empty() && board.raund != 1) {
    previousBoard_ = board_;
    for (const DataBoard::Letter& l : last.letterList) {
      if (board.inside(l.x, l.y)) previousBoard_.letters[static_cast<size_t>(l.x * board.size + l.y)].clear();
      previousRack_.push_back(l.L);
    }
    // A previous move that was laid on an empty board (the word a board starts with) had
    // nothing to touch: no play measures it.
    hasPrevious_ = !std::all_of(previousBoard_.letters.begin(), previousBoard_.letters.end(),
                                [](const std::string& l) { return l.empty(); });
  }
  StartTurnSearch();
  StartPreviousSearch();
}

void BestPlayAdvisor::StartTurnSearch() {
  turnFinder_->Cancel();
  turnBest_.reset();
  turnSearching_ = true;
  // While the word list loads there is nothing to search: the search starts once it is there.
  if (!tree_) return;
  BestPlayTask turn;
  turn.board = board_;
  turn.rack = rack_;
  turn.tree = tree_;
  turn.letterPoints = LetterPoints();
  turnFinder_->Find(std::move(turn), Bind(this, [](BestPlayAdvisor* self, const BestPlayAnswer& a) {
                      self->turnBest_ = a;
                      self->turnSearching_ = false;
                      if (hooks().turnBestChanged) hooks().turnBestChanged();
                    }));
}

void BestPlayAdvisor::StartPreviousSearch() {
  previousFinder_->Cancel();
  previousBest_.reset();
  if (!hasPrevious_ || !tree_) return;
  BestPlayTask previous;
  previous.board = previousBoard_;
  previous.rack = previousRack_;
  previous.tree = tree_;
  previous.letterPoints = LetterPoints();
  previousFinder_->Find(std::move(previous), Bind(this, [](BestPlayAdvisor* self, const BestPlayAnswer& a) {
                          self->previousBest_ = a;
                          if (hooks().previousBestChanged) hooks().previousBestChanged();
                        }));
}

void BestPlayAdvisor::Refresh() {
  if (!active_ || duplicate_ || !turnFinder_) return;
  std::shared_ptr<const TreeRoot> tree = hooks().wordTree ? hooks().wordTree() : nullptr;
  const bool listChanged = tree != tree_ || GlobalData::currentLanguage != language_;
  std::vector<std::string> rack = hooks().currentRack ? hooks().currentRack() : rack_;
  const bool rackChanged = rack != rack_;
  if (!listChanged && !rackChanged) return;
  const bool hadAnswer = turnBest_.has_value();
  tree_ = std::move(tree);
  language_ = GlobalData::currentLanguage;
  rack_ = std::move(rack);
  StartTurnSearch();
  if (listChanged) StartPreviousSearch();
  if (hadAnswer && hooks().turnBestChanged) hooks().turnBestChanged();
}

std::string BestPlayAdvisor::Describe(const BestPlayAnswer& answer) {
  if (!answer.found) return Localization::BEST_PLAY_NONE();
  // The board shows no cell names: the word and its direction are what a player can find.
  std::string points = Localization::BEST_PLAY_POINTS();
  if (const size_t at = points.find("%V0%"); at != std::string::npos)
    points.replace(at, 4, std::to_string(answer.points));
  return answer.word + ", " + (answer.play.vertical ? Localization::DOWN() : Localization::ACROSS()) + ", " +
         points;
}

}  // namespace lv

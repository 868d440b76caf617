#include "match/BestPlayAdvisor.h"

#include <algorithm>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "match/DataBoard.h"

namespace lv {

BestPlayAdvisor* BestPlayAdvisor::Instance() { return SingleInstance<BestPlayAdvisor>::Get(); }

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

void BestPlayAdvisor::Clear() {
  if (turnFinder_) turnFinder_->Cancel();
  if (previousFinder_) previousFinder_->Cancel();
  turnBest_.reset();
  previousBest_.reset();
  turnSearching_ = false;
  hasPrevious_ = false;
}

void BestPlayAdvisor::StartTurn(const DataBoard& board, const std::vector<std::string>& rack) {
  Clear();
  if (duplicate_ || !turnFinder_) return;
  std::shared_ptr<const TreeRoot> tree = hooks.wordTree ? hooks.wordTree() : nullptr;
  ValidateWord::LetterTable points;
  auto table = Constants::letterPoints.find(GlobalData::currentLanguage);
  if (table != Constants::letterPoints.end()) points = table->second;

  BestPlayTask turn;
  turn.board = PlayBoard::FromBase(board);
  turn.rack = rack;
  turn.tree = tree;
  turn.letterPoints = points;
  turnSearching_ = true;
  turnFinder_->Find(std::move(turn), Bind(this, [](BestPlayAdvisor* self, const BestPlayAnswer& a) {
                      self->turnBest_ = a;
                      self->turnSearching_ = false;
                      if (self->hooks.turnBestChanged) self->hooks.turnBestChanged();
                    }));

  // The previous move: its letters taken off the board, and those letters as the rack. The
  // first move of a random board has no previous move to measure (its letters came with it).
  const DataBoard::Move& last = board.lastMove;
  if (!last.hasLastMove || last.letterList.empty() || board.raund == 1) return;
  BestPlayTask previous;
  previous.board = PlayBoard::FromBase(board);
  for (const DataBoard::Letter& l : last.letterList) {
    if (board.inside(l.x, l.y)) previous.board.letters[static_cast<size_t>(l.x * board.size + l.y)].clear();
    previous.rack.push_back(l.L);
  }
  // A previous move that was laid on an empty board (the word a board starts with) had nothing
  // to touch: no play measures it.
  if (std::all_of(previous.board.letters.begin(), previous.board.letters.end(),
                  [](const std::string& l) { return l.empty(); }))
    return;
  previous.tree = std::move(tree);
  previous.letterPoints = std::move(points);
  hasPrevious_ = true;
  previousFinder_->Find(std::move(previous), Bind(this, [](BestPlayAdvisor* self, const BestPlayAnswer& a) {
                          self->previousBest_ = a;
                          if (self->hooks.previousBestChanged) self->hooks.previousBestChanged();
                        }));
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

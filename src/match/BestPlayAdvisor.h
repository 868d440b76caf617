// The best plays the board and score screens name, found off the main thread so no frame waits:
// the best play the player's rack allowed on the board of the turn (named on the score screen
// once the move is answered, so players learn), and the best play the previous move's letters
// allowed on the board as it was before that move (named with the previous move's definitions
// on the board screen; not for a first move, nor for the word a board started with). Both searches start when
// a turn is set up; an answer that arrives after the next turn has started is dropped. While a
// turn lasts, every frame compares what the searches were given with what holds now: a changed
// rack (a letter change, a new rack from the server) starts the turn's search again, a changed
// word list or language (a language switch, a list that finished loading) starts both again, and
// the old answers are dropped at once, so no screen names a play the rack can no longer make.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "words/BestPlayFinder.h"

namespace lv {

class DataBoard;
class TreeRoot;

class BestPlayAdvisor : public Behaviour {
 public:
  static BestPlayAdvisor* Instance();

  struct Hooks {
    // The frozen word tree of the client's language; unset or null: no play is found.
    std::function<std::shared_ptr<const TreeRoot>()> wordTree;
    // The letters of the rack tiles now, in slot order; unset: the rack given to StartTurn.
    std::function<std::vector<std::string>()> currentRack;
    // Told when an answer of the current turn has arrived, or an old one was dropped.
    std::function<void()> turnBestChanged;
    std::function<void()> previousBestChanged;
  };
  // Set by the game scene as it builds the board; a test sets what it needs and clears them.
  static Hooks& hooks();

  // Starts both searches for the turn set up on `board` (its letters as handed out) with the
  // rack tiles' letters in slot order. Letter values are those of the client's language, as
  // in the move check.
  void StartTurn(const DataBoard& board, const std::vector<std::string>& rack);
  // Drops both searches and their answers; no search starts again until the next StartTurn.
  void Clear();
  // Starts again the searches whose inputs changed since they started (see above). Update()
  // calls it every frame; a caller about to show an answer may call it first.
  void Refresh();

  // The answers of the current turn, once they have arrived.
  const std::optional<BestPlayAnswer>& turnBest() const { return turnBest_; }
  const std::optional<BestPlayAnswer>& previousBest() const { return previousBest_; }
  // The rack the turn's answer was (or is being) searched for.
  const std::vector<std::string>& turnRack() const { return rack_; }
  // True from StartTurn until the answer arrives (also while the word list is still loading).
  bool turnSearching() const { return turnSearching_; }
  bool hasPrevious() const { return hasPrevious_; }

  // The words of the board screen and the score screen: "CAB, down, 18 points" (the word, its
  // direction and its points); the text of BEST_PLAY_NONE when no play was possible.
  static std::string Describe(const BestPlayAnswer& answer);

 protected:
  void Awake() override;
  void Update() override;
  // What the comparison watches changes only inside a frame (a reply, a tap, a list that
  // arrives): the frames that run anyway are enough, none is asked for.
  bool NeedsEveryFrame() const override { return false; }
  void OnDestroy() override;

 private:
  void StartTurnSearch();
  void StartPreviousSearch();
  ValidateWord::LetterTable LetterPoints() const;

  std::unique_ptr<BestPlayFinder> turnFinder_, previousFinder_;
  std::optional<BestPlayAnswer> turnBest_, previousBest_;
  // What the searches of the current turn were given.
  bool active_ = false;
  PlayBoard board_;
  std::vector<std::string> rack_;
  PlayBoard previousBoard_;
  std::vector<std::string> previousRack_;
  std::shared_ptr<const TreeRoot> tree_;
  std::string language_;
  bool turnSearching_ = false;
  bool hasPrevious_ = false;
  bool duplicate_ = false;
};

}  // namespace lv

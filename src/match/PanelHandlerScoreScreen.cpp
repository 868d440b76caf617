/*
 * Turns a score reply into a timed sequence of texts, sounds and bar movements. SetPanel checks
 * the whole reply, shows the player record's old figures and then schedules the changes to the new
 * ones, through coroutines for text, tweens for scale and fill, and named timers. CancelAllTweens
 * cuts the sequence short, and both ways out of the screen call it before moving on. What lies
 * outside the screen, such as photos, sounds, the next board and the user popup, is reached
 * through the shared hooks.
 */
#include "match/PanelHandlerScoreScreen.h"

#include <algorithm>
#include <cmath>

#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataChallenge.h"
#include "data/DataPlayer.h"
#include "match/DataBoard.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"

namespace lv {

using kit::SetText;
using kit::Show;

namespace {
// At this level or above SetPanel shows "MAX" and a full bar instead of animating the gain.
constexpr int32_t kMaxLevel = 50;

void SetAlpha(Text* t, float a) {
  if (t) t->color.a = a;
}
// Fill share of the bar: 30 of 120 gives 0.25, and 150 of 120 is held at 1. A limit of zero or
// less counts as full, which also avoids dividing by zero. Without the casts the integer division
// would drop the fraction.
float Ratio(int32_t current, int32_t limit) {
  if (limit <= 0) return 1.0f;
  return std::clamp(static_cast<float>(current) / static_cast<float>(limit), 0.0f, 1.0f);
}

// Reads one required number of the score object; false when absent or unreadable.
bool ReadInt(const Json& root, std::initializer_list<std::string_view> path, int32_t& out) {
  const Json* v = json::FindPath(root, path);
  JsonStatus st = JsonStatus::Ok;
  const int32_t n = json::ToInt(v, 0, &st);
  // `out` is written only on success, so a failed read leaves the caller's value as it was.
  if (v == nullptr || st == JsonStatus::Missing || st == JsonStatus::WrongType) return false;
  out = n;
  return true;
}
}  // namespace

PanelHandlerScoreScreen* PanelHandlerScoreScreen::Instance() {
  return SingleInstance<PanelHandlerScoreScreen>::Get();
}

PanelHandlerScoreScreen::Hooks& PanelHandlerScoreScreen::hooks() {
  // One object for the whole program: hooks set through the reference stay in place when a screen
  // is destroyed and another is built.
  static Hooks h;
  return h;
}

std::string ScoreScreenAvatarFor(const std::string& pid) {
  // The remainder gives avatar_0 to avatar_9. Equal ids get the same picture within a run, but
  // std::hash does not promise the same value in another run, so the name should not be stored.
  return "avatar_" + std::to_string(std::hash<std::string>{}(pid) % 10);
}

void PanelHandlerScoreScreen::Awake() {
  if (!SingleInstance<PanelHandlerScoreScreen>::Claim(this)) return;
}

void PanelHandlerScoreScreen::Start() {
  PanelFader::Start();
  // Hidden when it first runs, unless it was opened before its first frame.
  if (!fadeRequested()) HidePanel();
}

void PanelHandlerScoreScreen::OnDestroy() { SingleInstance<PanelHandlerScoreScreen>::Release(this); }

void PanelHandlerScoreScreen::ShowBestPlay(const std::string& text) {
  if (!textBestPlay) return;
  textBestPlay->text = text;
  textBestPlay->element()->SetActive(!text.empty());
}

void PanelHandlerScoreScreen::ShowPanel() {
  // Starts from fully transparent even if an earlier fade left the screen partly visible.
  if (CanvasGroup* g = group()) g->alpha = 0;
  FadeInPanels();
}

void PanelHandlerScoreScreen::LoadPhoto(Image* target, const std::string& fbid, const std::string& pid) {
  if (!target) return;
  if (hooks().loadPlayerPhoto) {
    hooks().loadPlayerPhoto(target, fbid, pid);
    return;
  }
  target->setSprite(ScoreScreenAvatarFor(pid));
}

// `text` is taken by value because the coroutine outlives the call that started it; a reference
// could point to a string that is already gone.
CoroutineTask PanelHandlerScoreScreen::FadeTask(Text* i, float from, float to, float time, float delay,
                                                std::string text) {
  if (delay > 0) co_await Wait::Seconds(delay);
  if (!text.empty()) i->text = text;
  // Text and start alpha take effect only after the delay, so a caller that wants the text hidden
  // while it waits must set its alpha to 0 first.
  i->color.a = from;
  const float sign = to >= from ? 1.0f : -1.0f;
  while (true) {
    co_await Wait::NextFrame();
    const float step = time > 0 ? Time::deltaTime() / time : 1.0f;
    i->color.a += sign * step;
    if ((sign > 0 && i->color.a >= to) || (sign < 0 && i->color.a <= to)) {
      i->color.a = to;
      break;
    }
  }
}

CoroutineTask PanelHandlerScoreScreen::ChangeTask(Text* i, std::string text, float delay) {
  if (delay > 0) co_await Wait::Seconds(delay);
  i->text = text;
}

void PanelHandlerScoreScreen::FadeAlphaFromTo(Text* i, float from, float to, float time, float delay,
                                              const std::string& changeTextValueAfterDelay) {
  // On an inactive screen the request is dropped, not postponed. SetPanel hides texts before
  // fading them in, so the screen must be active when it runs or they stay hidden.
  if (!i || !element() || !element()->activeInHierarchy()) return;
  StartCoroutine(FadeTask(i, from, to, time, delay, changeTextValueAfterDelay));
}

void PanelHandlerScoreScreen::ChangeValueWithDelay(Text* i, const std::string& newText, float delay) {
  if (!i || !element() || !element()->activeInHierarchy()) return;
  StartCoroutine(ChangeTask(i, newText, delay));
}

void PanelHandlerScoreScreen::PopIn(Element* e, float delay) {
  if (!e) return;
  // A pop-in still running ends first, so that sizes never compound.
  DOComplete(e);
  const Vec2 size = e->rt.localScale;
  // The enlarged scale applies at once and the shrinking starts after the delay: a size of 1 jumps
  // to 3 and returns to 1 in half a second. In SetPanel the texts have alpha 0 until the same
  // delay ends.
  e->rt.localScale = {size.x * 3, size.y * 3};
  DOScale(e, size, 0.5f)->SetDelay(delay);
}

void PanelHandlerScoreScreen::Pulse(Element* e, float delay) {
  if (!e) return;
  DOScale(e, 1.25f, 0.25f)->SetDelay(delay);
  // Starts 0.01 s after the growth ends, so the two tweens do not overlap. With a delay of 3.5 s
  // the element grows until 3.75 s and shrinks from 3.76 s to about 4.01 s, ending at scale 1.
  DOScale(e, 1.0f, 0.25f)->SetDelay(delay + 0.26f);
}

void PanelHandlerScoreScreen::expDiffVal() {
  SetAlpha(textExperienceValue, 0);
  // The gain fades in from 2.5 s to about 3.75 s, and expNewVal takes over the same text at 4 s.
  // Shorter spacing would leave two fades writing one alpha.
  FadeAlphaFromTo(textExperienceValue, 0, 1, 1.25f, 2.5f, "+" + std::to_string(expGained));
  Invoke("expNewVal", 4.0f, [this] { expNewVal(); });
}

void PanelHandlerScoreScreen::expNewVal() {
  SetAlpha(textExperienceValue, 0);
  // The new total replaces the gain as this fade begins, half a second after the text was hidden.
  FadeAlphaFromTo(textExperienceValue, 0, 1, 0.75f, 0.5f,
                  std::to_string(expNewCurrent) + " / " + std::to_string(expNewLimit));
}

bool PanelHandlerScoreScreen::SetPanel(const Json& data) {
  // Everything is read into locals first, so an incomplete reply is rejected before a member or
  // text has changed.
  int32_t point = 0, gold = 0, lvl = 0, gained = 0, cur = 0, lim = 0;
  const Json* up = json::FindPath(data, {"expdata", "levelup"});
  JsonStatus upStatus = JsonStatus::Ok;
  const bool levelup = json::ToBool(up, false, &upStatus);
  // An unreadable "levelup" fails the call too; it is not taken as false, since it decides where
  // the bar stops.
  if (!ReadInt(data, {"point"}, point) || !ReadInt(data, {"gold"}, gold) || up == nullptr ||
      upStatus == JsonStatus::Missing || upStatus == JsonStatus::WrongType ||
      !ReadInt(data, {"expdata", "level"}, lvl) || !ReadInt(data, {"expdata", "gained"}, gained) ||
      !ReadInt(data, {"expdata", "exp", "current"}, cur) ||
      !ReadInt(data, {"expdata", "exp", "limit"}, lim)) {
    log::Debug("PanelHandlerScoreScreen: the score object is incomplete: {}", json::ForLog{data});
    return false;
  }
  GlobalData* gd = GlobalData::Instance();
  // Without a player record the call also returns false, with nothing changed.
  if (!gd || !gd->player) return false;
  DataPlayer& me = *gd->player;
  const DataBoard* board = gd->board.get();

  // 1-3.
  isDuelBoard = board && board->isDuelBoard();
  isFirstBoard = board && board->isFirstBoard();
  LoadPhoto(imagePlayer, me.fbid.value_or(""), me.pid.value_or(""));
  SetText(textPlayerName, me.pn);
  SetText(textPointPlayer, std::to_string(point));
  // Shows the level from the player record; after a level-up the reply's level replaces it at 3.5
  // s. The record must therefore still hold the old figures when this runs.
  SetText(textExperienceLevel, std::to_string(me.level));
  SetText(textGainedGold, "+" + std::to_string(gold));
  SetText(textRecycleCount, std::to_string(me.recycle));
  isLeveledUp = levelup;
  level = lvl;
  expGained = gained;
  expNewLimit = lim;
  expNewCurrent = cur;

  // 4-5: the experience text and bar.
  SetText(textExperienceValue, std::to_string(me.expCurrent) + " / " + std::to_string(me.expLimit));
  if (textExperienceValue) textExperienceValue->element()->rt.localScale = {1, 1};
  const float before = Ratio(me.expCurrent, me.expLimit);
  if (panelExperience) panelExperience->fillAmount = before;
  // Tests the record's level, not the reply's, so a player rising from 49 to 50 still sees the
  // gain animated.
  if (me.level < kMaxLevel) {
    expDiffVal();
    if (panelExperience) {
      // After a level-up the bar runs to its end. Going from 90 of 100 to 10 of 150 in the new
      // level would otherwise move it backwards, from 0.9 to about 0.07.
      const float after = isLeveledUp ? 1.0f : Ratio(expNewCurrent, expNewLimit);
      // A fill tween left from an earlier reply would compete with the new one for the same value.
      DOKill(panelExperience);
      DOFillAmount(panelExperience, after, 1.0f)->SetDelay(2.5f);
    }
  } else {
    SetText(textExperienceValue, "MAX");
    if (textExperienceValue) textExperienceValue->color.a = 1;
    if (panelExperience) {
      DOKill(panelExperience);
      panelExperience->fillAmount = 1;
    }
  }

  // 6-10.
  if (buttonAddFriend) buttonAddFriend->element()->SetActive(false);
  if (buttonRequestDuel) buttonRequestDuel->element()->SetActive(false);
  SetAlpha(textPointPlayer, 0);
  // Fade and pop-in share one delay, so the number shrinks into place while it appears. Points
  // come at 0.5 s, the opponent's at 1.0 s, the result at 1.5 s, the experience at 2.5 s and the
  // gold at 3.0 s.
  FadeAlphaFromTo(textPointPlayer, 0, 1, 0.5f, 0.5f);
  if (textPointPlayer) PopIn(textPointPlayer->element(), 0.5f);
  SetAlpha(textGainedGold, 0);
  FadeAlphaFromTo(textGainedGold, 0, 1, 0.5f, 3.0f);
  if (textGainedGold) PopIn(textGainedGold->element(), 3.0f);
  if (isLeveledUp) {
    if (imageExperienceStar) Pulse(imageExperienceStar->element(), 3.5f);
    ChangeValueWithDelay(textExperienceLevel, std::to_string(level), 3.5f);
  }
  if (me.recycle > 1) {
    // The record changes at once while the text follows at 3.5 s: a count of 3 is shown first and
    // then turns to 2. Each successful call takes one more, down to 1, so call this once per
    // reply.
    me.recycle -= 1;
    ChangeValueWithDelay(textRecycleCount, std::to_string(me.recycle), 3.5f);
    if (imageRecycle) Pulse(imageRecycle->element(), 3.5f);
  }

  // The opponent of the board just played, kept for the user popup (the next board's reply
  // replaces the board record while this screen is still open).
  if (board) {
    opponentPn_ = board->opponent.pn;
    opponentBio_ = board->opponent.bio;
    opponentPid_ = board->opponent.pid;
    opponentFbid_ = board->opponent.fbid;
  } else {
    // An empty player id makes ButtonClickUserInteraction do nothing.
    opponentPn_.clear(), opponentBio_.clear(), opponentPid_.clear(), opponentFbid_.clear();
  }

  // 11-15.
  if (isFirstBoard || !board) {
    // With no opponent to compare against, the method ends in this branch and schedules no result
    // sound.
    Show(PanelProfileMiddle, false);
    Show(PanelProfile2, false);
    Show(PanelResult, false);
    Show(PanelPointOpponent, false);
    SetText(textTitle, Localization::BOARD_TITLE_FIRST());
    SetText(textResult, "");
    return true;
  }
  Show(PanelProfileMiddle, true);
  Show(PanelProfile2, true);
  Show(PanelResult, true);
  Show(PanelPointOpponent, true);
  SetText(textTitle, isDuelBoard ? Localization::BOARD_TITLE_DUEL() : Localization::BOARD_TITLE_NORMAL());
  SetAlpha(textPointOpponent, 0);
  FadeAlphaFromTo(textPointOpponent, 0, 1, 0.5f, 1.0f);
  if (textPointOpponent) PopIn(textPointOpponent->element(), 1.0f);
  SetAlpha(textResult, 0);
  FadeAlphaFromTo(textResult, 0, 1, 0.5f, 1.5f);
  if (textResult) PopIn(textResult->element(), 1.5f);

  std::string oppPn, oppFbid, oppPid;
  // The active challenge takes precedence for name and photo, while the opponent's points come
  // from the board in either case.
  if (gd->activeChallenge) {
    oppPn = gd->activeChallenge->opponent.pn;
    oppFbid = gd->activeChallenge->opponent.fbid;
    oppPid = gd->activeChallenge->opponent.pid;
  } else {
    // No relation yet (a stranger's random board): the board names the opponent.
    oppPn = board->opponent.pn;
    oppFbid = board->opponent.fbid;
    oppPid = board->opponent.pid;
  }
  SetText(textOpponentName, oppPn);
  SetText(textPointOpponent, std::to_string(board->lastMove.point));
  LoadPhoto(imageOpponent, oppFbid, oppPid);
  const int32_t previous = board->lastMove.point;
  // Compares the previous move with this one: 20 before and 25 now is a win, 25 and 25 a draw, 30
  // and 25 a loss.
  const Result result = previous < point ? Result::Win : previous == point ? Result::Draw : Result::Lost;
  SetText(textResult, result == Result::Win    ? Localization::RAUND_RESULT_WIN()
                      : result == Result::Draw ? Localization::RAUND_RESULT_DRAW()
                                               : Localization::RAUND_RESULT_LOST());
  // Heard as the result pops in.
  Invoke("ResultSound", 1.5f, [result] {
    // The hook is looked up when the timer fires, so one set or cleared in the meantime counts.
    if (hooks().playResult) hooks().playResult(result);
  });
  return true;
}

void PanelHandlerScoreScreen::CancelAllTweens() {
  // Timed fades and text changes stop, and the result's sound with them; a scheduled expNewVal
  // (a named timer) stays.
  StopAllCoroutines();
  CancelInvoke("ResultSound");
  auto complete = [](Element* e) {
    if (e) DOComplete(e);
  };
  if (textPointPlayer) complete(textPointPlayer->element());
  if (textGainedGold) complete(textGainedGold->element());
  if (imageExperienceStar) complete(imageExperienceStar->element());
  if (imageRecycle) complete(imageRecycle->element());
  if (textPointOpponent) complete(textPointOpponent->element());
  if (textResult) complete(textResult->element());
  if (textExperienceValue) complete(textExperienceValue->element());
  // The bar's fill tween belongs to the Image itself, so completing the tweens of an element would
  // not reach it.
  if (panelExperience) DOComplete(panelExperience);
}

void PanelHandlerScoreScreen::InitializeNextBoard() {
  // Has to come before the hook, because StopAllCoroutines would also end any coroutine the hook
  // started on this screen.
  CancelAllTweens();
  if (hooks().startNextBoard) hooks().startNextBoard();
  FadeOutPanels();
}

void PanelHandlerScoreScreen::ButtonHome() {
  // Ends the animations while the elements they write to still exist.
  CancelAllTweens();
  SceneManager::LoadScene("MainMenu");
}

void PanelHandlerScoreScreen::ButtonClickUserInteraction() {
  // Uses the copy SetPanel kept, not the global board, which may already be the next one.
  if (opponentPid_.empty()) return;
  if (hooks().openUserPopup) {
    hooks().openUserPopup(opponentPn_, opponentBio_, opponentPid_, opponentFbid_);
  } else {
    log::Debug("PanelHandlerScoreScreen: no user popup for {}", opponentPid_);
  }
}

}  // namespace lv

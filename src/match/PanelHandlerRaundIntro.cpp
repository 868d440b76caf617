/*
 * Fills and times a short card that introduces the players of the current board. ShowPanel reads
 * the player and board from GlobalData, sets texts and photos, starts the staggered alpha fades as
 * coroutines and arms a timer named "FadeOutPanels" that closes the card. ButtonClose takes the
 * same way out early. Both drop running fades and the pending timer first, so nothing left from
 * one showing acts on the next. BuildRaundIntro creates the elements and stores the pointers that
 * the other methods use.
 */
#include "match/PanelHandlerRaundIntro.h"

#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "match/DataBoard.h"
#include "match/PanelHandlerScoreScreen.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"

namespace lv {

PanelHandlerRaundIntro* PanelHandlerRaundIntro::Instance() {
  return SingleInstance<PanelHandlerRaundIntro>::Get();
}

std::function<void(Image*, const std::string&, const std::string&)>&
PanelHandlerRaundIntro::loadPlayerPhoto() {
  // The function returns a reference to this one static object, so assigning to the result
  // installs the loader for the whole program. It starts empty, which LoadPhoto tests.
  static std::function<void(Image*, const std::string&, const std::string&)> f;
  return f;
}

void PanelHandlerRaundIntro::Awake() { SingleInstance<PanelHandlerRaundIntro>::Claim(this); }

void PanelHandlerRaundIntro::Start() {
  PanelFader::Start();
  // Hidden when it first runs, unless it was opened before its first frame.
  if (!fadeRequested()) HidePanel();
}

void PanelHandlerRaundIntro::OnDestroy() { SingleInstance<PanelHandlerRaundIntro>::Release(this); }

void PanelHandlerRaundIntro::LoadPhoto(Image* target, const std::string& fbid, const std::string& pid) {
  if (!target) return;
  if (loadPlayerPhoto()) {
    loadPlayerPhoto()(target, fbid, pid);
    return;
  }
  target->setSprite(ScoreScreenAvatarFor(pid));
}

// Moves alpha from its current value by the frame's share of `time`: with 0.5 s and a frame of
// 0.125 s the step is 0.25, so 0 to 1 takes four frames. A zero `time` makes the step 1.
CoroutineTask PanelHandlerRaundIntro::FadeTask(CanvasGroup* panel, float to, float time, float delay) {
  if (delay > 0) co_await Wait::Seconds(delay);
  const float sign = to >= panel->alpha ? 1.0f : -1.0f;
  while (true) {
    co_await Wait::NextFrame();
    panel->alpha += sign * (time > 0 ? Time::deltaTime() / time : 1.0f);
    // A long frame can step past the target, so the value is set to exactly `to` before the loop
    // ends.
    if ((sign > 0 && panel->alpha >= to) || (sign < 0 && panel->alpha <= to)) {
      panel->alpha = to;
      break;
    }
  }
}

void PanelHandlerRaundIntro::FadeAlphaFromTo(CanvasGroup* panel, float from, float to, float time,
                                             float delay) {
  if (!panel) return;
  // The start value applies at once rather than after the delay, so a panel waiting to fade in
  // stays invisible meanwhile.
  panel->alpha = from;
  if (!element() || !element()->activeInHierarchy()) return;
  StartCoroutine(FadeTask(panel, to, time, delay));
}

void PanelHandlerRaundIntro::ShowPanel() {
  GlobalData* gd = GlobalData::Instance();
  if (!gd || !gd->player) return;
  // Clearing the old timer and fades must come before new ones start, so that a reopened intro
  // gets its full three seconds and no two fades write the same alpha.
  CancelInvoke("FadeOutPanels");
  StopAllCoroutines();
  FadeInPanels();

  const DataPlayer& me = *gd->player;
  if (textPlayerName) textPlayerName->text = me.pn;
  LoadPhoto(imagePlayer, me.fbid.value_or(""), me.pid.value_or(""));
  FadeAlphaFromTo(panelPlayer, 0, 1, 0.5f, 0.75f);

  auto show = [](CanvasGroup* g, bool on) {
    if (g) g->element()->SetActive(on);
  };
  const DataBoard* board = gd->board.get();
  // A missing board is treated like a first board: only the player's side and the title appear.
  if (!board || board->isFirstBoard()) {
    if (textTitle) textTitle->text = Localization::BOARD_TITLE_FIRST();
    show(panelDuel, false);
    show(panelRandom, false);
    show(panelOpponent, false);
  } else {
    LoadPhoto(imageOpponent, board->opponent.fbid, board->opponent.pid);
    if (textOpponentName) textOpponentName->text = board->opponent.pn;
    const bool duel = board->isDuelBoard();
    if (textTitle)
      textTitle->text = duel ? Localization::BOARD_TITLE_DUEL() : Localization::BOARD_TITLE_NORMAL();
    show(panelDuel, duel);
    show(panelRandom, !duel);
    show(panelOpponent, true);
    // Fades the symbol that was just switched on. The player starts at 0.75 s, the opponent at 1.0
    // s and the symbol at 1.25 s, so the last fade ends near 1.75 s, well before the closing
    // timer.
    FadeAlphaFromTo(duel ? panelDuel : panelRandom, 0, 1, 0.5f, 1.25f);
    FadeAlphaFromTo(panelOpponent, 0, 1, 0.5f, 1.0f);
  }
  // ButtonClose and the next ShowPanel cancel this timer by its name, so the strings must stay the
  // same.
  Invoke("FadeOutPanels", 3.0f, [this] { FadeOutPanels(); });
}

void PanelHandlerRaundIntro::ButtonClose() {
  StopAllCoroutines();
  CancelInvoke("FadeOutPanels");
  FadeOutPanels();
}

PanelHandlerRaundIntro* BuildRaundIntro(Element& parent) {
  using namespace kit;
  auto* p = AddFadingScreen<PanelHandlerRaundIntro>(parent, "RaundIntro");
  Element* base = p->panelBase;
  // A touch anywhere closes the intro at once.
  Dim(*base, 0.55f)->element()->add<Button>()->onClick.AddListener(BindAlive(p, [p] { p->ButtonClose(); }));

  const TextLook title{.size = 30, .style = FontStyle::Bold};
  const TextLook name{.size = 20, .style = FontStyle::Bold};
  Element* card = Place(*base, "Card", Center({0, 40}, {420, 320}));
  Picture(*card, "panel_dark", {.hits = true});
  p->textTitle = Label(*card, "textTitle", Center({0, 120}, {380, 44}), title);

  Element* player = Place(*card, "panelPlayer", Center({-120, -10}, {160, 180}));
  p->panelPlayer = player->add<CanvasGroup>();
  p->imagePlayer = Picture(*player, "imagePlayer", Center({0, 30}, {100, 100}), "", {.keepAspect = true});
  p->textPlayerName = Label(*player, "textPlayerName", Center({0, -50}, {160, 30}), name);

  Element* duel = Place(*card, "panelDuel", Center({0, -10}, {80, 80}));
  p->panelDuel = duel->add<CanvasGroup>();
  Picture(*duel, "icon_duel");
  // Shares its place with panelDuel; ShowPanel activates at most one of the two.
  Element* random = Place(*card, "panelRandom", Center({0, -10}, {80, 80}));
  p->panelRandom = random->add<CanvasGroup>();
  Label(*random, {.size = 32, .style = FontStyle::Bold}, "VS");

  Element* opponent = Place(*card, "panelOpponent", Center({120, -10}, {160, 180}));
  p->panelOpponent = opponent->add<CanvasGroup>();
  p->imageOpponent =
      Picture(*opponent, "imageOpponent", Center({0, 30}, {100, 100}), "", {.keepAspect = true});
  p->textOpponentName = Label(*opponent, "textOpponentName", Center({0, -50}, {160, 30}), name);
  return p;
}

}  // namespace lv

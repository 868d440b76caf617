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
#include "platform/ui/Text.h"

namespace lv {

PanelHandlerRaundIntro* PanelHandlerRaundIntro::Instance() {
  return SingleInstance<PanelHandlerRaundIntro>::Get();
}

std::function<void(Image*, const std::string&, const std::string&)>&
PanelHandlerRaundIntro::loadPlayerPhoto() {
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

CoroutineTask PanelHandlerRaundIntro::FadeTask(CanvasGroup* panel, float to, float time, float delay) {
  if (delay > 0) co_await Wait::Seconds(delay);
  const float sign = to >= panel->alpha ? 1.0f : -1.0f;
  while (true) {
    co_await Wait::NextFrame();
    panel->alpha += sign * (time > 0 ? Time::deltaTime() / time : 1.0f);
    if ((sign > 0 && panel->alpha >= to) || (sign < 0 && panel->alpha <= to)) {
      panel->alpha = to;
      break;
    }
  }
}

void PanelHandlerRaundIntro::FadeAlphaFromTo(CanvasGroup* panel, float from, float to, float time,
                                             float delay) {
  if (!panel) return;
  panel->alpha = from;
  if (!element() || !element()->activeInHierarchy()) return;
  StartCoroutine(FadeTask(panel, to, time, delay));
}

void PanelHandlerRaundIntro::ShowPanel() {
  GlobalData* gd = GlobalData::Instance();
  if (!gd || !gd->player) return;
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
    FadeAlphaFromTo(duel ? panelDuel : panelRandom, 0, 1, 0.5f, 1.25f);
    FadeAlphaFromTo(panelOpponent, 0, 1, 0.5f, 1.0f);
  }
  Invoke("FadeOutPanels", 3.0f, [this] { FadeOutPanels(); });
}

void PanelHandlerRaundIntro::ButtonClose() {
  StopAllCoroutines();
  CancelInvoke("FadeOutPanels");
  FadeOutPanels();
}

namespace {
Element* Box(Element& parent, const char* name, Vec2 pos, Vec2 size) {
  Element* e = parent.AddChild(name);
  e->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f}).setAnchoredPosition(pos).setSizeDelta(size);
  return e;
}
Text* Label(Element& parent, const char* name, Vec2 pos, Vec2 size, float fontSize) {
  Text* t = Box(parent, name, pos, size)->add<Text>("", fontSize);
  t->fontStyle = FontStyle::Bold;
  t->wrap = false;
  t->bestFit = true;
  t->maxSize = fontSize;
  return t;
}
}  // namespace

PanelHandlerRaundIntro* BuildRaundIntro(Element& parent) {
  auto* p = AddFadingScreen<PanelHandlerRaundIntro>(parent, "RaundIntro");
  Element* base = p->panelBase;
  Image* dim = base->AddChild("Dim")->add<Image>();
  dim->element()->stretch();
  dim->color = Color{0, 0, 0, 0.55f};
  // A touch anywhere closes the intro at once.
  dim->element()->add<Button>()->onClick.AddListener(BindAlive(p, [p] { p->ButtonClose(); }));

  Element* card = Box(*base, "Card", {0, 40}, {420, 320});
  card->add<Image>()->setSprite("panel_dark");
  p->textTitle = Label(*card, "textTitle", {0, 120}, {380, 44}, 30);

  Element* player = Box(*card, "panelPlayer", {-120, -10}, {160, 180});
  p->panelPlayer = player->add<CanvasGroup>();
  p->imagePlayer = Box(*player, "imagePlayer", {0, 30}, {100, 100})->add<Image>();
  p->imagePlayer->preserveAspect = true;
  p->textPlayerName = Label(*player, "textPlayerName", {0, -50}, {160, 30}, 20);

  Element* duel = Box(*card, "panelDuel", {0, -10}, {80, 80});
  p->panelDuel = duel->add<CanvasGroup>();
  duel->add<Image>()->setSprite("icon_duel");
  Element* random = Box(*card, "panelRandom", {0, -10}, {80, 80});
  p->panelRandom = random->add<CanvasGroup>();
  random->add<Text>("VS", 32)->fontStyle = FontStyle::Bold;

  Element* opponent = Box(*card, "panelOpponent", {120, -10}, {160, 180});
  p->panelOpponent = opponent->add<CanvasGroup>();
  p->imageOpponent = Box(*opponent, "imageOpponent", {0, 30}, {100, 100})->add<Image>();
  p->imageOpponent->preserveAspect = true;
  p->textOpponentName = Label(*opponent, "textOpponentName", {0, -50}, {160, 30}, 20);
  return p;
}

}  // namespace lv

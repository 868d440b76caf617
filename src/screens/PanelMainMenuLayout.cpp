// The lobby's layout: the profile area at the top (photo, name, flag), the hot-player row, the
// middle area with PLAY and the waiting-boards button, and a row of small buttons below.
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerHotPlayers.h"
#include "screens/PanelHandlerWaitingBoards.h"
#include "screens/PanelMainMenu.h"

namespace lv {

namespace {
Element* TopBox(Element& parent, const char* name, float y, Vec2 size) {
  Element* e = parent.AddChild(name);
  e->setAnchors({0.5f, 1}, {0.5f, 1}).setPivot({0.5f, 1}).setAnchoredPosition({0, y}).setSizeDelta(size);
  return e;
}
Element* Box(Element& parent, const char* name, Vec2 pos, Vec2 size) {
  Element* e = parent.AddChild(name);
  e->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f}).setAnchoredPosition(pos).setSizeDelta(size);
  return e;
}
Text* Label(Element& parent, const char* name, float size) {
  Element* e = parent.AddChild(name);
  e->stretch();
  Text* t = e->add<Text>("", size);
  t->wrap = false;
  t->bestFit = true;
  t->maxSize = size;
  t->minSize = 10;
  return t;
}
Button* MakeButton(Element& e, const char* sprite, PanelMainMenu* menu, void (PanelMainMenu::*fn)()) {
  e.add<Image>()->setSprite(sprite);
  Button* b = e.add<Button>();
  e.add<ButtonTint>();
  b->onClick.AddListener(Bind(menu, fn));
  return b;
}
// A small button with an icon over its label.
Text* IconButton(Element& row, const char* name, float x, const char* icon, PanelMainMenu* menu,
                 void (PanelMainMenu::*fn)(), Image** iconOut = nullptr) {
  Element* e = Box(row, name, {x, 0}, {104, 84});
  MakeButton(*e, "button_dark", menu, fn);
  Image* i = Box(*e, "Icon", {0, 12}, {36, 36})->add<Image>();
  i->setSprite(icon);
  i->preserveAspect = true;
  if (iconOut) *iconOut = i;
  Element* l = Box(*e, "Label", {0, -24}, {98, 24});
  Text* t = l->add<Text>("", 15);
  t->wrap = false;
  t->bestFit = true;
  t->maxSize = 15;
  return t;
}
}  // namespace

PanelMainMenu* BuildPanelMainMenu(Element& screens) {
  Element* holder = screens.AddChild("PanelMainMenu");
  holder->stretch();
  auto* m = holder->add<PanelMainMenu>();
  Element* base = holder->AddChild("Panel");
  base->stretch();
  base->add<CanvasGroup>();
  m->panelBase = base;

  // Profile area.
  Element* profile = TopBox(*base, "PanelProfile", -10, {460, 150});
  profile->add<Image>()->setSprite("panel");
  m->panelProfile = profile;
  m->imagePlayer = Box(*profile, "ImagePlayer", {-160, 0}, {100, 100})->add<Image>();
  m->imagePlayer->preserveAspect = true;
  Element* name = Box(*profile, "TextPlayerName", {20, 0}, {240, 40});
  m->textPlayerName = Label(*name, "Text", 26);
  m->textPlayerName->color = Color{0.13f, 0.16f, 0.22f, 1};  // dark ink on the light panel
  m->textPlayerName->fontStyle = FontStyle::Bold;
  Element* flag = Box(*profile, "ButtonFlag", {180, 0}, {64, 44});
  m->imageFlag = flag->add<Image>();
  flag->add<Button>()->onClick.AddListener(Bind(m, &PanelMainMenu::openChangeLanguagePanel));

  // Hot-player row (filled by the hot-player list).
  Element* hot = TopBox(*base, "PanelHotPlayers", -170, {460, 120});
  m->panelHotPlayers = hot;
  HotPlayerRowParts hotRow = BuildHotPlayerRow(*hot);
  m->hotPlayers = hotRow.controller;
  m->textHotPlayersTitle = hotRow.title;
  m->buttonJoinHotPlayers = hotRow.joinButton;
  m->textJoinHotPlayers = hotRow.joinText;

  // Middle area: PLAY and the waiting boards.
  Element* middle = base->AddChild("PanelMiddle");
  middle->stretch({0, 110}, {0, -300});
  m->panelMiddle = middle;
  Element* play = Box(*middle, "ButtonPlay", {0, 30}, {280, 96});
  MakeButton(*play, "button_primary", m, &PanelMainMenu::StartGame);
  m->textPlay = Label(*play, "Text", 40);
  m->textPlay->fontStyle = FontStyle::Bold;
  WaitingBoardsParts waiting = BuildWaitingBoards(*middle, *base);
  m->waitingBoards = waiting.controller;
  m->buttonWaitingBoards = waiting.button;
  m->panelWaitingBoards = waiting.panel;
  // The lists send their requests the lobby's way.
  auto send =
      Bind(m, [](PanelMainMenu* self, const std::string& code, PanelMainMenu::Json data,
                 PanelMainMenu::Callback cb) { self->SendRequest(code, std::move(data), std::move(cb)); });
  m->waitingBoards->request = send;
  m->hotPlayers->request = send;

  // Small buttons.
  Element* row = base->AddChild("PanelButtons");
  row->setAnchors({0.5f, 0}, {0.5f, 0})
      .setPivot({0.5f, 0})
      .setAnchoredPosition({0, 10})
      .setSizeDelta({460, 90});
  m->textSound = IconButton(*row, "ButtonSound", -171, "icon_sound_on", m, &PanelMainMenu::buttonClick_Sound,
                            &m->imageSound);
  m->textRateUs = IconButton(*row, "ButtonRateUs", -57, "icon_reward", m, &PanelMainMenu::buttonClick_RateUs);
  m->textWriteUs = IconButton(*row, "ButtonWriteUs", 57, "icon_chat", m, &PanelMainMenu::buttonClick_WriteUs);
  m->textSettings =
      IconButton(*row, "ButtonSettings", 171, "icon_settings", m, &PanelMainMenu::buttonClick_Settings);
  return m;
}

}  // namespace lv

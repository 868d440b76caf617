// The lobby's layout: the profile area at the top (photo, name, flag), the hot-player row, the
// middle area with PLAY and the waiting-boards button, and a row of small buttons below.
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandler.h"
#include "screens/PanelHandlerHotPlayers.h"
#include "screens/PanelHandlerWaitingBoards.h"
#include "screens/PanelMainMenu.h"

namespace lv {

using namespace kit;

namespace {

// A small button with an icon over its label; returns the label.
Text* IconButton(Element& row, const char* name, float x, const char* icon, PanelMainMenu* menu,
                 void (PanelMainMenu::*fn)(), Image** iconOut = nullptr) {
  Button* b = MakeButton(row, name, Center({x, 0}, {104, 84}), {.sprite = "button_dark", .sliced = false},
                         Bind(menu, fn));
  Image* i = Picture(*b->element(), "Icon", Center({0, 12}, {36, 36}), icon, {.keepAspect = true});
  if (iconOut) *iconOut = i;
  return Label(*b->element(), "Label", Center({0, -24}, {98, 24}), {.size = 15});
}

}  // namespace

PanelMainMenu* BuildPanelMainMenu(Element& screens) {
  auto* m = AddFadingScreen<PanelMainMenu>(screens, "PanelMainMenu");
  Element* base = m->panelBase;

  // Profile area.
  Element* profile = Place(*base, "PanelProfile", Anchored(kTop, {0, -10}, {460, 150}));
  Picture(*profile, "panel", {.sliced = true, .hits = true});
  m->panelProfile = profile;
  m->imagePlayer = Picture(*profile, "ImagePlayer", Center({-160, 0}, {100, 100}), "", {.keepAspect = true});
  Element* name = Place(*profile, "TextPlayerName", Center({20, 0}, {240, 40}));
  // Dark ink on the light panel.
  m->textPlayerName =
      Label(*name, "Text", Fill(), {.size = 26, .style = FontStyle::Bold, .color = {0.13f, 0.16f, 0.22f, 1}});
  Button* flag =
      MakeButton(*profile, "ButtonFlag", Center({180, 0}, {64, 44}), {.sliced = false, .pressTint = false},
                 Bind(m, &PanelMainMenu::openChangeLanguagePanel));
  m->imageFlag = flag->element()->get<Image>();

  // Hot-player row (filled by the hot-player list).
  Element* hot = Place(*base, "PanelHotPlayers", Anchored(kTop, {0, -170}, {460, 120}));
  m->panelHotPlayers = hot;
  HotPlayerRowParts hotRow = BuildHotPlayerRow(*hot);
  m->hotPlayers = hotRow.controller;
  m->textHotPlayersTitle = hotRow.title;
  m->buttonJoinHotPlayers = hotRow.joinButton;
  m->textJoinHotPlayers = hotRow.joinText;

  // Middle area: PLAY and the waiting boards.
  Element* middle = Place(*base, "PanelMiddle", Fill({0, 110}, {0, -300}));
  m->panelMiddle = middle;
  Button* play =
      MakeButton(*middle, "ButtonPlay", Center({0, 30}, {280, 96}),
                 {.sprite = "button_primary", .sliced = false}, Bind(m, &PanelMainMenu::StartGame));
  m->textPlay = Label(*play->element(), "Text", Fill(), {.size = 40, .style = FontStyle::Bold});
  WaitingBoardsParts waiting = BuildWaitingBoards(*middle, *base);
  m->waitingBoards = waiting.controller;
  m->buttonWaitingBoards = waiting.button;
  m->panelWaitingBoards = waiting.panel;

  // Small buttons.
  Element* row = Place(*base, "PanelButtons", Anchored(kBottom, {0, 10}, {460, 90}));
  m->textSound = IconButton(*row, "ButtonSound", -171, "icon_sound_on", m, &PanelMainMenu::buttonClick_Sound,
                            &m->imageSound);
  m->textRateUs = IconButton(*row, "ButtonRateUs", -57, "icon_reward", m, &PanelMainMenu::buttonClick_RateUs);
  m->textWriteUs = IconButton(*row, "ButtonWriteUs", 57, "icon_chat", m, &PanelMainMenu::buttonClick_WriteUs);
  m->textSettings =
      IconButton(*row, "ButtonSettings", 171, "icon_settings", m, &PanelMainMenu::buttonClick_Settings);
  // The waiting boards' panel lies over everything else of the lobby.
  m->panelWaitingBoards->SetAsLastSibling();
  return m;
}

}  // namespace lv

// The score screen's layout: a dark card over the board with the player on the left, the
// opponent on the right, the result between them, and the experience, gold and letter-change
// rows under them.
#include "core/LVColor.h"
#include "match/PanelHandlerScoreScreen.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"

namespace lv {

using namespace kit;

PanelHandlerScoreScreen* BuildScoreScreen(Element& parent) {
  auto* s = AddFadingScreen<PanelHandlerScoreScreen>(parent, "ScoreScreen");
  Element* base = s->panelBase;
  Dim(*base);  // takes the touches meant for the board

  // Low enough that a notification banner (the top 116 units) leaves the title clear on the
  // shortest canvas (800 units, a window wider than 3:5).
  Element* card = Place(*base, "Card", Center({0, -20}, {440, 560}));
  // Opaque, so that no board tile shows through the scores; the dark panel's rim over it.
  Picture(*card, "rounded", {.tint = LVColor::Ui::Night.ToColor(), .sliced = true});
  Picture(*card, "Frame", Fill(), "panel_dark", {.sliced = true});

  const TextLook title{.size = 30, .style = FontStyle::Bold};
  const TextLook name{.size = 20, .own = true};
  const TextLook points{.size = 46, .style = FontStyle::Bold};
  const TextLook small{.size = 18, .style = FontStyle::Bold};
  const TextLook amount{.size = 26, .style = FontStyle::Bold};
  const ImageLook fitted{.keepAspect = true};
  s->textTitle = Label(*card, "textTitle", Center({0, 245}, {400, 44}), title);

  // The player (left).
  s->imagePlayer = Picture(*card, "imagePlayer", Center({-130, 150}, {96, 96}), "avatar_0", fitted);
  s->textPlayerName = Label(*card, "textPlayerName", Center({-130, 85}, {170, 30}), name);
  s->textPointPlayer = Label(*card, "textPointPlayer", Center({-130, 35}, {170, 60}), points);

  // Between the players and the opponent (right), shown only when there is one.
  s->PanelProfileMiddle = Place(*card, "PanelProfileMiddle", Center({0, 150}, {80, 80}));
  Label(*s->PanelProfileMiddle, title, "VS");
  s->PanelProfile2 = Place(*card, "PanelProfile2", Center({130, 120}, {170, 160}));
  s->imageOpponent = Picture(*s->PanelProfile2, "imageOpponent", Center({0, 30}, {96, 96}), "avatar_1",
                             {.keepAspect = true, .hits = true});
  s->textOpponentName = Label(*s->PanelProfile2, "textOpponentName", Center({0, -35}, {170, 30}), name);
  Button* opponent = s->imageOpponent->element()->add<Button>();
  opponent->onClick.AddListener(BindAlive(s, [s] { s->ButtonClickUserInteraction(); }));
  s->PanelPointOpponent = Place(*card, "PanelPointOpponent", Center({130, 35}, {170, 60}));
  s->textPointOpponent =
      Label(*s->PanelPointOpponent, "textPointOpponent", Center({0, 0}, {170, 60}), points);
  s->PanelResult = Place(*card, "PanelResult", Center({0, -30}, {400, 56}));
  s->textResult = Label(*s->PanelResult, "textResult", Center({0, 0}, {400, 56}),
                        {.size = 40, .style = FontStyle::Bold, .color = LVColor::Ui::Highlight.ToColor()});

  // Experience row.
  // The level in a round badge of the accent colour, its digits white (as the top bar shows it).
  s->imageExperienceStar = Picture(*card, "imageExperienceStar", Center({-170, -95}, {48, 48}), "circle",
                                   {.tint = LVColor::Ui::Accent.ToColor()});
  s->textExperienceLevel =
      Label(*s->imageExperienceStar->element(), "textExperienceLevel", Center({0, 0}, {40, 30}), small);
  Element* bar = Place(*card, "Experience", Center({30, -95}, {320, 30}));
  Picture(*bar, "progress_back");
  Image* fill = Picture(*bar, "panelExperience", Fill(), "progress_fill");
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  s->panelExperience = fill;
  s->textExperienceValue = Label(*bar, "textExperienceValue", Center({0, 0}, {300, 28}), small);

  // Gold and letter changes.
  Picture(*card, "imageGold", Center({-90, -150}, {40, 40}), "icon_gold", fitted);
  s->textGainedGold = Label(*card, "textGainedGold", Center({-30, -150}, {100, 40}), amount);
  s->imageRecycle = Picture(*card, "imageRecycle", Center({60, -150}, {40, 40}), "icon_recycle", fitted);
  s->textRecycleCount = Label(*card, "textRecycleCount", Center({115, -150}, {70, 40}), amount);

  // The best play the turn allowed, between the gold row and the buttons.
  s->textBestPlay = Label(*card, "textBestPlay", Center({0, -197}, {420, 30}),
                          {.size = 18, .color = LVColor::Ui::Mint.ToColor()});
  s->textBestPlay->element()->SetActive(false);

  const ButtonLook round{.sprite = "button_round", .sliced = false};
  s->buttonAddFriend = MakeButton(*card, "buttonAddFriend", Center({-60, -200}, {44, 44}), round);
  s->buttonRequestDuel = MakeButton(*card, "buttonRequestDuel", Center({60, -200}, {44, 44}), round);

  Button* home =
      MakeButton(*card, "ButtonHome", Center({-110, -245}, {180, 56}),
                 {.sprite = "button_secondary", .sliced = false}, BindAlive(s, [s] { s->ButtonHome(); }));
  Picture(*home->element(), "Icon", Center({0, 0}, {36, 36}), "icon_home", fitted);
  Button* next = MakeButton(*card, "ButtonNext", Center({90, -245}, {220, 56}),
                            {.sprite = "button_primary", .sliced = false},
                            BindAlive(s, [s] { s->InitializeNextBoard(); }));
  Picture(*next->element(), "Icon", Center({0, 0}, {36, 36}), "icon_play", fitted);
  return s;
}

}  // namespace lv

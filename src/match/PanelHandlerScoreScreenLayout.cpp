// The score screen's layout: a dark card over the board with the player on the left, the
// opponent on the right, the result between them, and the experience, gold and letter-change
// rows under them.
#include "core/Localization.h"
#include "match/PanelHandlerScoreScreen.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lv {

namespace {
Element* Box(Element& parent, const char* name, Vec2 pos, Vec2 size) {
  Element* e = parent.AddChild(name);
  e->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f}).setAnchoredPosition(pos).setSizeDelta(size);
  return e;
}
Text* Label(Element& parent, const char* name, Vec2 pos, Vec2 size, float fontSize,
            FontStyle style = FontStyle::Bold) {
  Text* t = Box(parent, name, pos, size)->add<Text>("", fontSize);
  t->fontStyle = style;
  t->wrap = false;
  t->bestFit = true;
  t->maxSize = fontSize;
  t->minSize = 10;
  return t;
}
Image* Picture(Element& parent, const char* name, Vec2 pos, Vec2 size, const char* sprite) {
  Image* i = Box(parent, name, pos, size)->add<Image>();
  i->setSprite(sprite);
  i->preserveAspect = true;
  return i;
}
Button* ButtonAt(Element& parent, const char* name, Vec2 pos, Vec2 size, const char* sprite,
                 const std::string& label) {
  Element* e = Box(parent, name, pos, size);
  e->add<Image>()->setSprite(sprite);
  Button* b = e->add<Button>();
  e->add<ButtonTint>();
  if (!label.empty()) {
    Text* t = e->AddChild("Text")->add<Text>(label, 24);
    t->element()->stretch();
    t->fontStyle = FontStyle::Bold;
    t->wrap = false;
  }
  return b;
}
}  // namespace

PanelHandlerScoreScreen* BuildScoreScreen(Element& parent) {
  auto* s = AddFadingScreen<PanelHandlerScoreScreen>(parent, "ScoreScreen");
  Element* base = s->panelBase;
  Image* dim = base->AddChild("Dim")->add<Image>();
  dim->element()->stretch();
  dim->color = Color{0, 0, 0, 0.6f};  // takes the touches meant for the board

  Element* card = Box(*base, "Card", {0, 20}, {440, 560});
  card->add<Image>()->setSprite("panel_dark");

  s->textTitle = Label(*card, "textTitle", {0, 245}, {400, 44}, 30);

  // The player (left).
  s->imagePlayer = Picture(*card, "imagePlayer", {-130, 150}, {96, 96}, "avatar_0");
  s->textPlayerName = Label(*card, "textPlayerName", {-130, 85}, {170, 30}, 20, FontStyle::Normal);
  s->textPointPlayer = Label(*card, "textPointPlayer", {-130, 35}, {170, 60}, 46);

  // Between the players and the opponent (right), shown only when there is one.
  s->PanelProfileMiddle = Box(*card, "PanelProfileMiddle", {0, 150}, {80, 80});
  Text* vs = s->PanelProfileMiddle->add<Text>("VS", 30);
  vs->fontStyle = FontStyle::Bold;
  s->PanelProfile2 = Box(*card, "PanelProfile2", {130, 120}, {170, 160});
  s->imageOpponent = Picture(*s->PanelProfile2, "imageOpponent", {0, 30}, {96, 96}, "avatar_1");
  s->textOpponentName =
      Label(*s->PanelProfile2, "textOpponentName", {0, -35}, {170, 30}, 20, FontStyle::Normal);
  Button* opponent = s->imageOpponent->element()->add<Button>();
  opponent->onClick.AddListener(BindAlive(s, [s] { s->ButtonClickUserInteraction(); }));
  s->PanelPointOpponent = Box(*card, "PanelPointOpponent", {130, 35}, {170, 60});
  s->textPointOpponent = Label(*s->PanelPointOpponent, "textPointOpponent", {0, 0}, {170, 60}, 46);
  s->PanelResult = Box(*card, "PanelResult", {0, -30}, {400, 56});
  s->textResult = Label(*s->PanelResult, "textResult", {0, 0}, {400, 56}, 40);
  s->textResult->color = Color{1, 0.85f, 0.3f, 1};

  // Experience row.
  s->imageExperienceStar = Picture(*card, "imageExperienceStar", {-170, -95}, {48, 48}, "icon_reward");
  s->textExperienceLevel =
      Label(*s->imageExperienceStar->element(), "textExperienceLevel", {0, 0}, {44, 30}, 18);
  Element* bar = Box(*card, "Experience", {30, -95}, {320, 30});
  bar->add<Image>()->setSprite("progress_back");
  Image* fill = bar->AddChild("panelExperience")->add<Image>();
  fill->element()->stretch();
  fill->setSprite("progress_fill");
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  s->panelExperience = fill;
  s->textExperienceValue = Label(*bar, "textExperienceValue", {0, 0}, {300, 28}, 18);

  // Gold and letter changes.
  Picture(*card, "imageGold", {-90, -150}, {40, 40}, "icon_gold");
  s->textGainedGold = Label(*card, "textGainedGold", {-30, -150}, {100, 40}, 26);
  s->imageRecycle = Picture(*card, "imageRecycle", {60, -150}, {40, 40}, "icon_recycle");
  s->textRecycleCount = Label(*card, "textRecycleCount", {115, -150}, {70, 40}, 26);

  // The best play the turn allowed, between the gold row and the buttons.
  s->textBestPlay = Label(*card, "textBestPlay", {0, -197}, {420, 30}, 18, FontStyle::Normal);
  s->textBestPlay->color = Color{0.75f, 0.95f, 0.9f, 1};
  s->textBestPlay->element()->SetActive(false);

  s->buttonAddFriend = ButtonAt(*card, "buttonAddFriend", {-60, -200}, {44, 44}, "button_round", "");
  s->buttonRequestDuel = ButtonAt(*card, "buttonRequestDuel", {60, -200}, {44, 44}, "button_round", "");

  Button* home = ButtonAt(*card, "ButtonHome", {-110, -245}, {180, 56}, "button_secondary", "");
  Picture(*home->element(), "Icon", {0, 0}, {36, 36}, "icon_home");
  home->onClick.AddListener(BindAlive(s, [s] { s->ButtonHome(); }));
  Button* next = ButtonAt(*card, "ButtonNext", {90, -245}, {220, 56}, "button_primary", "");
  Picture(*next->element(), "Icon", {0, 0}, {36, 36}, "icon_play");
  next->onClick.AddListener(BindAlive(s, [s] { s->InitializeNextBoard(); }));
  return s;
}

}  // namespace lv

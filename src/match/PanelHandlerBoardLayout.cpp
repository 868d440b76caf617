#include "match/PanelHandlerBoardLayout.h"

#include <string>

#include "core/LVColor.h"
#include "match/BoardTile.h"
#include "match/DynamicGrid.h"
#include "match/PanelHandlerBoard.h"
#include "match/PlayerTile.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace lv {

namespace {
Color C(LVColor::Color32 c) { return Color{c.rf(), c.gf(), c.bf(), c.af()}; }
const Color kInk{0.13f, 0.17f, 0.24f, 1};
const Color kMuted{0.35f, 0.40f, 0.48f, 1};

Image* AddImage(Element* e, const std::string& sprite, Color c = Color::White(), bool hits = false) {
  Image* img = e->add<Image>();
  if (!sprite.empty()) img->setSprite(sprite);
  img->color = c;
  img->raycastTarget = hits;
  return img;
}

Text* AddText(Element* e, const std::string& s, float size, Color c, TextAnchor a = TextAnchor::MiddleCenter,
              bool bold = false) {
  Text* t = e->add<Text>(s, size, a);
  t->color = c;
  t->wrap = false;
  if (bold) t->fontStyle = FontStyle::Bold;
  return t;
}

// A child at a fixed place: anchors and pivot at `anchor`, offset `pos`, size `size`.
Element* Place(Element* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  Element* e = parent->AddChild(name);
  e->setAnchors(anchor, anchor).setPivot(anchor).setAnchoredPosition(pos).setSizeDelta(size);
  return e;
}

// A full-width strip along the top or bottom of its parent.
Element* Strip(Element* parent, const std::string& name, bool top, float y, float height) {
  Element* e = parent->AddChild(name);
  const float a = top ? 1.0f : 0.0f;
  e->setAnchors({0, a}, {1, a}).setPivot({0.5f, a}).setAnchoredPosition({0, y}).setSizeDelta({0, height});
  return e;
}

Button* MakeButton(Element* e, std::function<void()> fn) {
  Button* b = e->add<Button>();
  e->add<ButtonTint>();
  b->onClick.AddListener(std::move(fn));
  return b;
}

void BoardTilePrefab(Element& root) {
  root.setAnchors({0, 1}, {0, 1}).setPivot({0.5f, 0.5f}).setSizeDelta({40, 40});
  Image* bonus = AddImage(&root, "block_1", Color::White(), true);
  Element* back = root.AddChild("LetterBack");
  back->stretch({1, 1}, {-1, -1});
  Image* backImage = AddImage(back, "tile_board");
  Element* letter = root.AddChild("LetterText");
  letter->stretch({0, 2}, {0, -1});
  Text* letterText = AddText(letter, "", 24, kInk, TextAnchor::MiddleCenter, true);
  letterText->bestFit = true;
  letterText->minSize = 8;
  letterText->maxSize = 26;
  Element* point = root.AddChild("PointText");
  point->setAnchors({0.55f, 0.02f}, {0.97f, 0.38f}).setSizeDelta({0, 0});
  Text* pointText = AddText(point, "", 10, kMuted, TextAnchor::LowerRight);
  pointText->bestFit = true;
  pointText->minSize = 5;
  pointText->maxSize = 11;
  Element* badge = root.AddChild("PanelLastMovePoint");
  badge->setAnchors({0.45f, 0.6f}, {1.05f, 1.05f}).setSizeDelta({0, 0});
  AddImage(badge, "points_badge", C(LVColor::defaultTheme.LettersOpponent()));
  Element* badgeText = badge->AddChild("TextLastMovePoint");
  badgeText->stretch();
  Text* bt = AddText(badgeText, "", 10, Color::White(), TextAnchor::MiddleCenter, true);
  bt->bestFit = true;
  bt->minSize = 5;
  bt->maxSize = 12;
  badge->SetActive(false);
  back->SetActive(false);

  BoardTile* tile = root.add<BoardTile>();
  tile->bonus = bonus;
  tile->letterBack = backImage;
  tile->letterText = letterText;
  tile->pointText = pointText;
}

void PlayerTilePrefab(Element& root) {
  root.setSizeDelta({PlayerTile::kSlotSize, PlayerTile::kSlotSize});
  Image* bg = AddImage(&root, "tile", C(LVColor::defaultTheme.LettersPlayer()), true);
  Element* letter = root.AddChild("LetterText");
  letter->stretch({0, 2}, {0, -1});
  Text* letterText = AddText(letter, "", 30, kInk, TextAnchor::MiddleCenter, true);
  letterText->bestFit = true;
  letterText->minSize = 8;
  letterText->maxSize = 30;
  Element* point = root.AddChild("PointText");
  point->setAnchors({0.55f, 0.03f}, {0.95f, 0.38f}).setSizeDelta({0, 0});
  Text* pointText = AddText(point, "", 11, kMuted, TextAnchor::LowerRight);
  pointText->bestFit = true;
  pointText->minSize = 5;
  pointText->maxSize = 12;
  Element* badge = root.AddChild("PanelMovePoint");
  badge->setAnchors({0.42f, 0.58f}, {1.12f, 1.12f}).setSizeDelta({0, 0});
  AddImage(badge, "points_badge", C(LVColor::defaultTheme.Main()));
  Element* badgeText = badge->AddChild("TextMovePoint");
  badgeText->stretch();
  Text* bt = AddText(badgeText, "", 12, Color::White(), TextAnchor::MiddleCenter, true);
  bt->bestFit = true;
  bt->minSize = 5;
  bt->maxSize = 14;
  badge->SetActive(false);

  PlayerTile* tile = root.add<PlayerTile>();
  tile->background = bg;
  tile->letterText = letterText;
  tile->pointText = pointText;
  tile->panelMovePoint = badge;
  tile->textMovePoint = bt;
}
}  // namespace

PanelHandlerBoard* BuildBoardScreen(Element& parent) {
  Element* base = parent.AddChild("PanelBoard");
  base->stretch();
  AddImage(base, "background", C(LVColor::defaultTheme.BackDark()));
  PanelHandlerBoard* h = base->add<PanelHandlerBoard>();
  h->panelBase = base;
  h->boardTileTemplate = BoardTilePrefab;
  h->playerTileTemplate = PlayerTilePrefab;
  h->flags = {{"tr", "flag_tr"}, {"en", "flag_en"}, {"fr", "flag_fr"}, {"it", "flag_it"}, {"az", "flag_az"}};

  // Above the board.
  Element* top = Strip(base, "PanelTop", true, 0, 160);
  AddImage(top, "bar_top", C(LVColor::defaultTheme.BackDark()));
  h->panelTop = top;

  Element* rival = Strip(top, "PanelRival", true, 0, 70);
  h->panelRival = rival;
  Element* player = rival->AddChild("ImagePlayer");
  player->setAnchors({0, 0.1f}, {0, 0.9f})
      .setPivot({0, 0.5f})
      .setAnchoredPosition({10, 0})
      .setSizeDelta({56, 0});
  h->imagePlayer = AddImage(player, "avatar_0");
  player->add<AspectRatioFitter>()->aspectMode = AspectRatioFitter::AspectMode::HeightControlsWidth;
  Element* pname = Place(rival, "PlayerName", {0, 0.5f}, {72, 0}, {140, 30});
  h->playerName = AddText(pname, "", 18, Color::White(), TextAnchor::MiddleLeft, true);

  Element* mid = Place(rival, "MiddleScorePanel", {0.5f, 0.5f}, {0, 0}, {96, 34});
  AddImage(mid, "pill", Color{1, 1, 1, 0.18f});
  h->middleScorePanel = mid;
  Element* midText = mid->AddChild("MidScore");
  midText->stretch();
  h->midScore = AddText(midText, "0 - 0", 18, Color::White(), TextAnchor::MiddleCenter, true);

  Element* oppBox = rival->AddChild("ImageContainerOpponent");
  oppBox->setAnchors({1, 0.1f}, {1, 0.9f})
      .setPivot({1, 0.5f})
      .setAnchoredPosition({-10, 0})
      .setSizeDelta({56, 0});
  oppBox->add<AspectRatioFitter>()->aspectMode = AspectRatioFitter::AspectMode::HeightControlsWidth;
  h->imageContainerOpponent = oppBox;
  Element* opp = oppBox->AddChild("ImageOpponent");
  opp->stretch();
  h->imageOpponent = AddImage(opp, "avatar_1", Color::White(), true);
  MakeButton(opp, [h] { h->OpponentImageClick(); });
  Element* oname = Place(rival, "OpponentName", {1, 0.5f}, {-72, 0}, {140, 30});
  h->opponentName = AddText(oname, "", 18, Color::White(), TextAnchor::MiddleRight, true);

  Element* info = Strip(top, "PanelInfo", false, 40, 40);
  Element* type = Place(info, "TextBoardType", {0, 0.5f}, {12, 0}, {130, 30});
  h->textBoardType = AddText(type, "", 15, C(LVColor::defaultTheme.Lightest()), TextAnchor::MiddleLeft, true);
  Element* raund = Place(info, "TextRaund", {0, 0.5f}, {145, 0}, {90, 30});
  h->textRaund = AddText(raund, "", 15, Color::White(), TextAnchor::MiddleLeft);
  Element* flag = Place(info, "ImageFlag", {1, 0.5f}, {-12, 0}, {36, 24});
  h->imageFlag = AddImage(flag, "flag_en");
  Element* remaining = Place(info, "TextRemainingRaund", {1, 0.5f}, {-56, 0}, {200, 30});
  h->textRemainingRaund = AddText(remaining, "", 15, Color::White(), TextAnchor::MiddleRight);
  Element* boardId = Place(info, "TextBoardId", {0.5f, 1}, {0, 6}, {200, 12});
  h->textBoardId = AddText(boardId, "", 9, Color{1, 1, 1, 0.35f});

  Element* inter = Place(top, "PanelInteraction", {0.5f, 0}, {0, 0}, {480, 40});
  h->panelInteraction = inter;
  h->imageInteraction = AddImage(inter, "white", C(LVColor::defaultTheme.BackLight()));
  Element* nameBox = inter->AddChild("PanelGameNameContainer");
  nameBox->stretch();
  h->panelGameNameContainer = nameBox;
  Element* gameName = nameBox->AddChild("TextGameName");
  gameName->stretch();
  h->textGameName =
      AddText(gameName, "", 22, C(LVColor::defaultTheme.BackDark()), TextAnchor::MiddleCenter, true);
  Element* duelBox = inter->AddChild("PanelDuelBoardScoreContainer");
  duelBox->stretch();
  h->panelDuelBoardScoreContainer = duelBox;
  Element* duel = duelBox->AddChild("TextDuelBoardScore");
  duel->stretch();
  h->textDuelBoardScore =
      AddText(duel, "", 22, C(LVColor::defaultTheme.BackDark()), TextAnchor::MiddleCenter, true);
  duelBox->SetActive(false);

  // The board.
  Element* frame = base->AddChild("BoardGridBase");
  frame->stretch({6, 190}, {-6, -164});
  AddImage(frame, "board_frame", Color::White())->sliced();
  frame->add<Mask>();
  h->boardGridBase = frame;
  Element* grid = frame->AddChild("BoardGrid");
  grid->stretch();
  // Pans the doubled board; on only while zoomed.
  auto* pan = frame->add<ScrollRect>();
  pan->content = grid;
  pan->horizontal = true;
  pan->vertical = true;
  pan->movementType = ScrollRect::MovementType::Clamped;
  pan->setEnabled(false);
  auto* fit = grid->add<AspectRatioFitter>();
  fit->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
  fit->aspectRatio = 1;
  grid->add<GridLayoutGroup>();
  grid->add<DynamicGrid>();
  h->boardGrid = grid;

  // The rack.
  Element* rack = Strip(base, "PanelLetterPlaces", false, 112, 74);
  AddImage(rack, "panel", Color{1, 1, 1, 0.12f}, true)->sliced();
  MakeButton(rack, [h] { h->ButtonClick_LetterPanel(); });
  h->letterPlaces = rack;
  // The slots share the rack with the shuffle button at its right end.
  constexpr float kSlotsWidth = 0.89f;
  for (int i = 0; i < 7; ++i) {
    Element* slot = rack->AddChild("Slot" + std::to_string(i));
    const float x = kSlotsWidth * (static_cast<float>(i) + 0.5f) / 7.0f;
    slot->setAnchors({x, 0.5f}, {x, 0.5f}).setSizeDelta({56, 56});
    AddImage(slot, "rounded_small", Color{0, 0, 0, 0.18f});
  }
  Element* shuffle = Place(rack, "ButtonShuffle", {1, 0.5f}, {-6, 0}, {44, 44});
  AddImage(shuffle, "button_round", Color{1, 1, 1, 0.16f}, true);
  Element* shuffleText = shuffle->AddChild("Text");
  shuffleText->stretch();
  AddText(shuffleText, "⇄", 24, Color::White(), TextAnchor::MiddleCenter, true);
  MakeButton(shuffle, [] {
    if (auto& shuffleRack = PanelHandlerBoard::hooks().shuffleRack) shuffleRack();
  });

  // The buttons under the rack.
  Element* bottom = Strip(base, "PanelBottom", false, 0, 110);
  AddImage(bottom, "bar_bottom", C(LVColor::defaultTheme.BackDark()), true);
  auto iconButton = [&](const std::string& name, const std::string& icon, float x, std::function<void()> fn) {
    Element* b = Place(bottom, name, {0, 0.5f}, {x, 4}, {58, 58});
    AddImage(b, "button_round", Color{1, 1, 1, 0.16f}, true);
    Element* i = b->AddChild("Icon");
    i->stretch({12, 12}, {-12, -12});
    AddImage(i, icon);
    MakeButton(b, std::move(fn));
    return b;
  };
  iconButton("ButtonHome", "icon_home", 10, [h] { h->ButtonClick_ReturnHome(); });
  iconButton("ButtonZoom", "icon_zoom", 74, [h] { h->ButtonZoom(); });
  iconButton("ButtonReset", "icon_back", 138, [h] { h->ButtonClick_ResetPlayerLettersPositions(); });

  Element* bin = Place(bottom, "ButtonRecycle", {0, 0.5f}, {204, 4}, {96, 84});
  bin->tag = "TrashBin";
  AddImage(bin, "button_dark", Color::White(), true)->sliced();
  MakeButton(bin, [h] { h->ButtonClick_Recycle(); });
  Element* icon = Place(bin, "ImageRecycle", {0.5f, 1}, {0, -6}, {34, 34});
  icon->setPivot({0.5f, 0.5f}).setAnchoredPosition({0, -23});
  AddImage(icon, "icon_recycle");
  h->imageRecycle = icon;
  Element* count = Place(bin, "TextRecycleCount", {1, 1}, {4, 6}, {26, 26});
  AddImage(count, "badge", C(LVColor::defaultTheme.Main()));
  Element* countText = count->AddChild("Text");
  countText->stretch();
  h->textRecycleCount = AddText(countText, "0", 13, Color::White(), TextAnchor::MiddleCenter, true);
  Element* rtitle = Place(bin, "RecycleTitle", {0.5f, 0}, {0, 24}, {92, 16});
  h->recycleTitle = AddText(rtitle, "", 11, Color::White());
  h->recycleTitle->bestFit = true;
  h->recycleTitle->minSize = 6;
  h->recycleTitle->maxSize = 11;
  Element* cost = Place(bin, "RecycleCost", {0.5f, 0}, {0, 5}, {40, 18});
  cost->setPivot({0, 0}).setAnchoredPosition({-8, 5});
  h->recycleCost = AddText(cost, "", 14, C(LVColor::defaultTheme.Lightest()), TextAnchor::MiddleLeft, true);
  Element* gold = Place(bin, "IconGold", {0.5f, 0}, {0, 5}, {18, 18});
  gold->setPivot({1, 0}).setAnchoredPosition({-11, 5});
  AddImage(gold, "icon_gold");

  Element* play = Place(bottom, "ButtonPlay", {1, 0.5f}, {-10, 4}, {166, 70});
  AddImage(play, "button_primary", Color::White(), true)->sliced();
  h->buttonPlayTheRaund = MakeButton(play, [h] { h->ButtonClick_PlayTheRaund(); });
  Element* playText = play->AddChild("TextPlayButton");
  playText->stretch();
  h->textPlayButton = AddText(playText, "", 26, Color::White(), TextAnchor::MiddleCenter, true);
  return h;
}

}  // namespace lv

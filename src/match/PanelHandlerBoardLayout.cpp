#include "match/PanelHandlerBoardLayout.h"

#include <string>

#include "core/LVColor.h"
#include "match/BoardTile.h"
#include "match/DynamicGrid.h"
#include "match/PanelHandlerBoard.h"
#include "match/PlayerTile.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace lv {

using namespace kit;

namespace {
Color C(LVColor::Color32 c) { return c.ToColor(); }

// A tile's letter, its point value in the lower-right corner of the tile's face (the sprite's
// lip and margin lie outside the face) and a points badge over its upper-right corner (hidden);
// returns the texts and the badge.
struct TileTexts {
  Text* letter;
  Text* point;
  Element* badge;
  Text* badgeText;
};
// Where the face of the tile art lies in its rect (y up): a margin of 6% and a lip of 7% below.
constexpr float kFaceLeft = 0.06f, kFaceRight = 0.94f, kFaceBottom = 0.13f, kFaceTop = 0.94f;
TileTexts AddTileTexts(Element& root, float letterSize, float pointSize, Color ink, const char* badgeName,
                       const At& badgeAt, Color badgeTint, const char* badgeTextName, float badgeSize) {
  TileTexts t;
  // The letter a little left of the face's centre, the value below and right of it.
  t.letter = Label(root, "LetterText", Span({kFaceLeft, kFaceBottom + 0.08f}, {kFaceRight - 0.1f, kFaceTop}),
                   {.size = letterSize, .style = FontStyle::Bold, .color = ink});
  t.point =
      Label(root, "PointText", Span({0.55f, kFaceBottom + 0.01f}, {kFaceRight - 0.04f, 0.5f}),
            {.size = pointSize, .style = FontStyle::Bold, .color = ink, .align = TextAnchor::LowerRight});
  t.badge = Place(root, badgeName, badgeAt);
  Picture(*t.badge, "points_badge", {.tint = badgeTint});
  t.badgeText = Label(*t.badge, badgeTextName, Fill(), {.size = badgeSize, .style = FontStyle::Bold});
  t.badge->SetActive(false);
  return t;
}

void BoardTilePrefab(Element& root) {
  Place(root, Anchored(kTopLeft, {}, {40, 40}).pivotAt(kCenter));
  Image* bonus = Picture(root, "block_1", {.hits = true});
  Image* back = Picture(root, "LetterBack", Fill({1, 1}, {-1, -1}), "tile_board");
  const TileTexts t = AddTileTexts(root, 24, 12, C(LVColor::Ui::Ink), "PanelLastMovePoint",
                                   Span({0.45f, 0.6f}, {1.05f, 1.05f}),
                                   C(LVColor::defaultTheme.LettersOpponent()), "TextLastMovePoint", 12);
  back->element()->SetActive(false);

  BoardTile* tile = root.add<BoardTile>();
  tile->bonus = bonus;
  tile->letterBack = back;
  tile->letterText = t.letter;
  tile->pointText = t.point;
}

void PlayerTilePrefab(Element& root) {
  Place(root, Center({}, {PlayerTile::kSlotSize, PlayerTile::kSlotSize}));
  Image* bg = Picture(root, "tile", {.tint = C(LVColor::defaultTheme.LettersPlayer()), .hits = true});
  // Near-black, so that the letter and its value read on the selected tile's Main too.
  const TileTexts t = AddTileTexts(root, 28, 14, C(LVColor::Ui::InkOnMain), "PanelMovePoint",
                                   Span({0.42f, 0.58f}, {1.12f, 1.12f}), C(LVColor::defaultTheme.Main()),
                                   "TextMovePoint", 14);

  PlayerTile* tile = root.add<PlayerTile>();
  tile->background = bg;
  tile->letterText = t.letter;
  tile->pointText = t.point;
  tile->panelMovePoint = t.badge;
  tile->textMovePoint = t.badgeText;
}

// A round picture on one side of the rival strip, as tall as 80% of it and as wide as it is tall.
Element* Avatar(Element& rival, const char* name, Vec2 side) {
  Element* e = Place(rival, name,
                     At{.anchorMin = {side.x, 0.1f},
                        .anchorMax = {side.x, 0.9f},
                        .pivot = side,
                        .position = {side.x == 0 ? 10.0f : -10.0f, 0},
                        .size = {56, 0}});
  e->add<AspectRatioFitter>()->aspectMode = AspectRatioFitter::AspectMode::HeightControlsWidth;
  return e;
}
}  // namespace

PanelHandlerBoard* BuildBoardScreen(Element& parent) {
  Element* base = Place(parent, "PanelBoard", Fill());
  Picture(*base, "background", {.tint = C(LVColor::defaultTheme.BackDark())});
  PanelHandlerBoard* h = base->add<PanelHandlerBoard>();
  h->panelBase = base;
  h->boardTileTemplate = BoardTilePrefab;
  h->playerTileTemplate = PlayerTilePrefab;
  h->flags = {{"tr", "flag_tr"}, {"en", "flag_en"}, {"fr", "flag_fr"}, {"it", "flag_it"}, {"az", "flag_az"}};
  const TextLook name{.size = 18, .style = FontStyle::Bold};

  // Above the board.
  Element* top = Place(*base, "PanelTop", TopStrip(0, 160));
  Picture(*top, "bar_top", {.tint = C(LVColor::defaultTheme.BackDark())});
  h->panelTop = top;

  Element* rival = Place(*top, "PanelRival", TopStrip(0, 70));
  h->panelRival = rival;
  h->imagePlayer = Picture(*Avatar(*rival, "ImagePlayer", kLeft), "avatar_0");
  TextLook left = name;
  left.own = true;  // the players' names
  left.align = TextAnchor::MiddleLeft;
  h->playerName = Label(*rival, "PlayerName", Anchored(kLeft, {72, 0}, {140, 30}), left);

  Element* mid = Place(*rival, "MiddleScorePanel", Center({0, 0}, {96, 34}));
  Picture(*mid, "pill", {.tint = Color{1, 1, 1, 0.18f}});
  h->middleScorePanel = mid;
  h->midScore = Label(*mid, "MidScore", Fill(), name, "0 - 0");

  Element* oppBox = Avatar(*rival, "ImageContainerOpponent", kRight);
  h->imageContainerOpponent = oppBox;
  Button* opp = MakeButton(*oppBox, "ImageOpponent", Fill(), {.sprite = "avatar_1", .sliced = false},
                           [h] { h->OpponentImageClick(); });
  h->imageOpponent = opp->element()->get<Image>();
  TextLook right = name;
  right.align = TextAnchor::MiddleRight;
  h->opponentName = Label(*rival, "OpponentName", Anchored(kRight, {-72, 0}, {140, 30}), right);

  Element* panelInfo = Place(*top, "PanelInfo", BottomStrip(40, 40));
  h->textBoardType = Label(*panelInfo, "TextBoardType", Anchored(kLeft, {12, 0}, {130, 30}),
                           {.size = 15,
                            .style = FontStyle::Bold,
                            .color = C(LVColor::defaultTheme.Lightest()),
                            .align = TextAnchor::MiddleLeft});
  h->textRaund = Label(*panelInfo, "TextRaund", Anchored(kLeft, {145, 0}, {90, 30}),
                       {.size = 15, .align = TextAnchor::MiddleLeft});
  h->imageFlag = Picture(*panelInfo, "ImageFlag", Anchored(kRight, {-12, 0}, {36, 24}), "flag_en");
  h->textRemainingRaund = Label(*panelInfo, "TextRemainingRaund", Anchored(kRight, {-56, 0}, {200, 30}),
                                {.size = 15, .align = TextAnchor::MiddleRight});
  h->textBoardId = Label(*panelInfo, "TextBoardId", Anchored(kTop, {0, 6}, {200, 12}),
                         {.size = 9, .color = Color{1, 1, 1, 0.35f}});

  Element* inter = Place(*top, "PanelInteraction", Anchored(kBottom, {0, 0}, {480, 40}));
  h->panelInteraction = inter;
  h->imageInteraction = Picture(*inter, "white", {.tint = C(LVColor::defaultTheme.BackLight())});
  const TextLook banner{.size = 22, .style = FontStyle::Bold, .color = C(LVColor::defaultTheme.BackDark())};
  Element* nameBox = Place(*inter, "PanelGameNameContainer", Fill());
  h->panelGameNameContainer = nameBox;
  h->textGameName = Label(*nameBox, "TextGameName", Fill(), banner);
  Element* duelBox = Place(*inter, "PanelDuelBoardScoreContainer", Fill());
  h->panelDuelBoardScoreContainer = duelBox;
  h->textDuelBoardScore = Label(*duelBox, "TextDuelBoardScore", Fill(), banner);
  duelBox->SetActive(false);

  // The board.
  Element* frame = Place(*base, "BoardGridBase", Fill({6, 190}, {-6, -164}));
  Picture(*frame, "board_frame", {.sliced = true});
  frame->add<Mask>();
  h->boardGridBase = frame;
  Element* grid = Place(*frame, "BoardGrid", Fill());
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
  Element* rack = Place(*base, "PanelLetterPlaces", BottomStrip(112, 74));
  MakeButton(*rack, {.sprite = "panel", .tint = Color{1, 1, 1, 0.12f}},
             [h] { h->ButtonClick_LetterPanel(); });
  h->letterPlaces = rack;
  // The slots share the rack with the shuffle button at its right end.
  constexpr float kSlotsWidth = 0.89f;
  for (int i = 0; i < 7; ++i) {
    const float x = kSlotsWidth * (static_cast<float>(i) + 0.5f) / 7.0f;
    Picture(*rack, "Slot" + std::to_string(i), Anchored({x, 0.5f}, {}, {56, 56}).pivotAt(kCenter),
            "rounded_small", {.tint = Color{0, 0, 0, 0.18f}});
  }
  Button* shuffle =
      MakeButton(*rack, "ButtonShuffle", Anchored(kRight, {-6, 0}, {44, 44}),
                 {.sprite = "button_round", .tint = Color{1, 1, 1, 0.16f}, .sliced = false}, [] {
                   if (auto& shuffleRack = PanelHandlerBoard::hooks().shuffleRack) shuffleRack();
                 });
  Caption(*shuffle->element(), {.size = 24, .style = FontStyle::Bold}, "⇄");

  // The buttons under the rack.
  Element* bottom = Place(*base, "PanelBottom", BottomStrip(0, 110));
  Picture(*bottom, "bar_bottom", {.tint = C(LVColor::defaultTheme.BackDark()), .hits = true});
  auto iconButton = [&](const std::string& buttonName, const std::string& icon, float x,
                        std::function<void()> fn) {
    Button* b =
        MakeButton(*bottom, buttonName, Anchored(kLeft, {x, 4}, {58, 58}),
                   {.sprite = "button_round", .tint = Color{1, 1, 1, 0.16f}, .sliced = false}, std::move(fn));
    Picture(*b->element(), "Icon", Fill({12, 12}, {-12, -12}), icon);
  };
  iconButton("ButtonHome", "icon_home", 10, [h] { h->ButtonClick_ReturnHome(); });
  iconButton("ButtonZoom", "icon_zoom", 74, [h] { h->ButtonZoom(); });
  iconButton("ButtonReset", "icon_back", 138, [h] { h->ButtonClick_ResetPlayerLettersPositions(); });

  Element* bin = MakeButton(*bottom, "ButtonRecycle", Anchored(kLeft, {204, 4}, {96, 84}),
                            {.sprite = "button_dark"}, [h] { h->ButtonClick_Recycle(); })
                     ->element();
  bin->tag = "TrashBin";
  h->imageRecycle = Place(*bin, "ImageRecycle", Anchored(kTop, {0, -23}, {34, 34}).pivotAt(kCenter));
  Picture(*h->imageRecycle, "icon_recycle");
  Element* count = Place(*bin, "TextRecycleCount", Anchored(kTopRight, {4, 6}, {26, 26}));
  Picture(*count, "badge", {.tint = C(LVColor::defaultTheme.Main())});
  h->textRecycleCount = Caption(*count, {.size = 13, .style = FontStyle::Bold}, "0");
  h->recycleTitle = Label(*bin, "RecycleTitle", Anchored(kBottom, {0, 24}, {92, 16}), {.size = 11});
  h->recycleCost = Label(*bin, "RecycleCost", Anchored(kBottom, {-8, 5}, {40, 18}).pivotAt(kBottomLeft),
                         {.size = 14,
                          .style = FontStyle::Bold,
                          .color = C(LVColor::defaultTheme.Lightest()),
                          .align = TextAnchor::MiddleLeft});
  Picture(*bin, "IconGold", Anchored(kBottom, {-11, 5}, {18, 18}).pivotAt(kBottomRight), "icon_gold");

  Button* play = MakeButton(*bottom, "ButtonPlay", Anchored(kRight, {-10, 4}, {166, 70}),
                            {.sprite = "button_primary"}, [h] { h->ButtonClick_PlayTheRaund(); });
  h->buttonPlayTheRaund = play;
  h->textPlayButton =
      Label(*play->element(), "TextPlayButton", Fill(), {.size = 26, .style = FontStyle::Bold});
  return h;
}

}  // namespace lv

// The layouts of the profiles' popups: the opponent profile (header, profile text, the
// head-to-head table, the photo and like strips, the two paid requests, report and block, the
// photo viewer over it), the own profile (header, the "About me" field, the two strips, the
// import, save and sign-out) and the report-or-block question. Cards over a dark veil, like
// the game's other popups.
#include <string>

#include "core/LVColor.h"
#include "economy/ButtonPurchaseHandler.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "profiles/PanelHandlerOpponentProfilePopup.h"
#include "profiles/PanelHandlerPlayerProfilePopup.h"
#include "profiles/PanelHandlerReportBlockPopup.h"
#include "profiles/PanelHandlerZoomedPhotoScroller.h"
#include "screens/PanelHandlerOptimizedScroller.h"

namespace lv {

using namespace kit;

namespace {

const Color kInk = LVColor::Ui::Ink.ToColor();
const Color kSoftInk = LVColor::Ui::SoftInk.ToColor();
const Color kRowTint = LVColor::Ui::Row.ToColor();
const Color kAccent = LVColor::Ui::Accent.ToColor();

// The veil (a tap on it closes), the card and its close button; returns the card.
Element* Card(Element& base, Vec2 size, std::function<void()> close) {
  Dim(base)->element()->add<Button>()->onClick.AddListener(close);
  Element* card = Place(base, "Card", Center({0, 0}, size));
  Picture(*card, "panel", {.sliced = true, .hits = true});
  MakeButton(*card, "ButtonClose", Anchored(kTopRight, {-12, -12}, {40, 40}),
             {.sprite = "icon_close", .tint = kSoftInk, .sliced = false}, std::move(close));
  return card;
}

// A large picture over a faded, larger copy of itself; returns the front and the back. The front
// is cut round inside a thin rim of the accent colour, as the other round photos are: a white
// square frame showed around it (and around the round avatars' corners).
std::pair<Image*, Image*> BigPicture(Element& card, Vec2 topLeft, float size) {
  Image* back = Picture(card, "ImageBigBack", Anchored(kTopLeft, topLeft, {size + 16, size + 16}), "avatar_0",
                        {.tint = Color{1, 1, 1, 0.30f}});
  Element* frame =
      Place(card, "BigPicture", Anchored(kTopLeft, {topLeft.x + 8, topLeft.y - 8}, {size, size}));
  Picture(*frame, "circle", {.tint = kAccent});
  Image* front =
      Picture(*frame, "ImageBig", Fill({3, 3}, {-3, -3}), "avatar_0", {.keepAspect = true, .round = true});
  return {front, back};
}

Text* LeftLabel(Element& parent, std::string name, const At& at, float size, FontStyle style, Color color,
                bool own = false) {
  return Label(parent, std::move(name), at,
               {.size = size, .style = style, .color = color, .align = TextAnchor::MiddleLeft, .own = own});
}

// A recycling strip whose captions are written in the card's ink (the strip's own are light).
PanelHandlerOptimizedScroller* Strip(Element& card, std::string name, const At& at, Vec2 itemSize,
                                     bool captions) {
  PanelHandlerOptimizedScroller* strip =
      BuildOptimizedScroller(card, std::move(name), at, itemSize, captions);
  if (captions && strip) {
    strip->itemTemplate = [base = strip->itemTemplate](Element& item) {
      if (base) base(item);
      if (Element* caption = item.find("Caption"))
        if (Text* text = caption->get<Text>()) text->color = kInk;
    };
  }
  return strip;
}

// What a strip says while it has nothing to show, in its middle (hidden until the screen says).
Text* EmptyStripText(Element& card, std::string name, const At& stripAt) {
  Text* t =
      Label(card, std::move(name), stripAt, {.size = 16, .style = FontStyle::Italic, .color = kSoftInk});
  t->element()->SetActive(false);
  return t;
}

// A profile text that scrolls when it is taller than its box: the view `viewName` clips it and
// takes the drags; the text `name` is the view's content, as tall as its lines (the screen sizes
// it when it writes the text).
Text* ScrollingParagraph(Element& card, std::string viewName, std::string name, const At& at,
                         const TextLook& look) {
  ScrollList view = AddScrollList(card, std::move(viewName), at, std::move(name));
  return Label(*view.content, look);
}

// A wide button with a centred caption; returns the caption.
Text* WideButton(Element& parent, std::string name, const At& at, const char* sprite,
                 std::function<void()> onClick, float textSize = 22) {
  Button* b = MakeButton(parent, std::move(name), at, {.sprite = sprite}, std::move(onClick));
  return Caption(*b->element(), {.size = textSize, .style = FontStyle::Bold}, {}, {10, 0}, {-10, 0});
}

}  // namespace

PanelHandlerOpponentProfilePopup* BuildOpponentProfilePopup(Element& parent) {
  auto* p = AddFadingScreen<PanelHandlerOpponentProfilePopup>(parent, "OpponentProfilePopup");
  Element* card = Card(*p->panelBase, {464, 784}, BindAlive(p, [p] { p->ButtonCloseClick(); }));

  auto [front, back] = BigPicture(*card, {14, -14}, 118);
  p->imageOpponentBig = front;
  p->imageOpponentBigBack = back;
  p->textOpponentName = LeftLabel(*card, "textOpponentName", Anchored(kTopLeft, {160, -22}, {240, 36}), 26,
                                  FontStyle::Bold, kInk, true);
  p->textLevel =
      LeftLabel(*card, "textLevel", Anchored(kTopLeft, {160, -62}, {240, 24}), 18, FontStyle::Bold, kAccent);
  p->textAgeGender = LeftLabel(*card, "textAgeGender", Anchored(kTopLeft, {160, -90}, {240, 24}), 18,
                               FontStyle::Normal, kSoftInk);
  p->textLocation = LeftLabel(*card, "textLocation", Anchored(kTopLeft, {160, -116}, {240, 24}), 18,
                              FontStyle::Normal, kSoftInk);
  p->textOpponentBio =
      ScrollingParagraph(*card, "BioView", "textOpponentBio", Anchored(kTop, {0, -150}, {424, 48}),
                         {.size = 16,
                          .style = FontStyle::Italic,
                          .color = kInk,
                          .align = TextAnchor::UpperLeft,
                          .wrap = true,
                          .fit = false});

  // The head-to-head table: the two players over four rows, the signed-in player's number first.
  p->imagePlayerSmall =
      Picture(*card, "imagePlayerSmall", Anchored(kTopLeft, {20, -204}, {36, 36}), "avatar_0");
  p->textPlayerNameRow = LeftLabel(*card, "textPlayerNameRow", Anchored(kTopLeft, {62, -210}, {120, 24}), 16,
                                   FontStyle::Bold, kInk, true);
  p->textTitleScores = Label(*card, "textTitleScores", Anchored(kTop, {0, -208}, {120, 28}),
                             {.size = 20, .style = FontStyle::Bold, .color = kAccent});
  p->imageOpponentSmall =
      Picture(*card, "imageOpponentSmall", Anchored(kTopRight, {-20, -204}, {36, 36}), "avatar_0");
  p->textOpponentNameRow = Label(
      *card, "textOpponentNameRow", Anchored(kTopRight, {-62, -210}, {120, 24}),
      {.size = 16, .style = FontStyle::Bold, .color = kInk, .align = TextAnchor::MiddleRight, .own = true});
  for (int r = 0; r < 4; ++r) {
    Element* row =
        Place(*card, "statsRow" + std::to_string(r), Anchored(kTop, {0, -248.f - 50.f * r}, {428, 46}));
    Picture(*row, "rounded_small", {.tint = kRowTint, .sliced = true});
    p->statsRowText[r][0] =
        LeftLabel(*row, "Title", Anchored(kTopLeft, {12, -3}, {290, 22}), 17, FontStyle::Bold, kInk);
    // The description runs up to the value's box (the value, right-aligned, is short).
    p->statsRowText[r][2] = LeftLabel(*row, "Description", Anchored(kBottomLeft, {12, 3}, {314, 18}), 12,
                                      FontStyle::Normal, kSoftInk);
    p->statsRowText[r][1] =
        Label(*row, "Value", Anchored(kRight, {-12, 0}, {88, 36}),
              {.size = 22, .style = FontStyle::Bold, .color = kAccent, .align = TextAnchor::MiddleRight});
  }

  p->otherPhotosOptimizedScroller =
      Strip(*card, "Photos", Anchored(kTop, {0, -450}, {436, 88}), {88, 88}, false);
  p->likesOptimizedScroller = Strip(*card, "Likes", Anchored(kTop, {0, -542}, {436, 112}), {112, 112}, true);
  p->textNoPhotos = EmptyStripText(*card, "textNoPhotos", Anchored(kTop, {0, -450}, {436, 88}));
  p->textNoLikes = EmptyStripText(*card, "textNoLikes", Anchored(kTop, {0, -542}, {436, 112}));

  // The two paid requests; the outer groups follow what the two players share already.
  p->buttonAddFriend = Place(*card, "AddFriend", Anchored(kBottom, {-110, 56}, {208, 60}));
  p->buttonFriendship = Place(*p->buttonAddFriend, "Friendship", Fill());
  p->priceFriendship = BuildPurchaseButton(*p->buttonFriendship);
  p->buttonRequestDuel = Place(*card, "RequestDuel", Anchored(kBottom, {110, 56}, {208, 60}));
  p->buttonDuel = Place(*p->buttonRequestDuel, "Duel", Fill());
  p->priceDuel = BuildPurchaseButton(*p->buttonDuel);

  p->textButtonReport =
      WideButton(*card, "ButtonReport", Anchored(kBottom, {-80, 12}, {148, 36}), "button_light",
                 Bind(p, &PanelHandlerOpponentProfilePopup::buttonReportClicked), 16);
  p->textButtonReport->color = kInk;
  p->textButtonBlock =
      WideButton(*card, "ButtonBlock", Anchored(kBottom, {80, 12}, {148, 36}), "button_light",
                 Bind(p, &PanelHandlerOpponentProfilePopup::buttonBlockClicked), 16);
  p->textButtonBlock->color = kInk;

  // The viewer lies over the card, inside the popup's faded root.
  p->panelProfilePhotoDetail = BuildZoomedPhotoScroller(*p->panelBase);
  return p;
}

PanelHandlerPlayerProfilePopup* BuildPlayerProfilePopup(Element& parent) {
  auto* p = AddFadingScreen<PanelHandlerPlayerProfilePopup>(parent, "PlayerProfilePopup");
  Element* card = Card(*p->panelBase, {464, 784}, BindAlive(p, [p] { p->ButtonCloseClick(); }));

  p->textProfileTitle = Label(*card, "textProfileTitle", Anchored(kTop, {0, -16}, {360, 36}),
                              {.size = 28, .style = FontStyle::Bold, .color = kInk});
  p->textProfileSubtitle = Label(*card, "textProfileSubtitle", Anchored(kTop, {0, -52}, {360, 24}),
                                 {.size = 16, .color = kSoftInk});
  auto [front, back] = BigPicture(*card, {14, -84}, 118);
  p->imagePlayerBig = front;
  p->imagePlayerBigBack = back;
  p->textName = LeftLabel(*card, "textName", Anchored(kTopLeft, {160, -92}, {250, 36}), 26, FontStyle::Bold,
                          kInk, true);
  p->textLevel =
      LeftLabel(*card, "textLevel", Anchored(kTopLeft, {160, -132}, {250, 24}), 18, FontStyle::Bold, kAccent);
  p->textAge = LeftLabel(*card, "textAge", Anchored(kTopLeft, {160, -160}, {250, 24}), 18, FontStyle::Normal,
                         kSoftInk);
  p->textLocation = LeftLabel(*card, "textLocation", Anchored(kTopLeft, {160, -186}, {250, 24}), 18,
                              FontStyle::Normal, kSoftInk);

  p->textBio =
      LeftLabel(*card, "textBio", Anchored(kTopLeft, {22, -226}, {200, 26}), 19, FontStyle::Bold, kInk);
  p->textRemainingLetterCount =
      Label(*card, "textRemainingLetterCount", Anchored(kTopRight, {-22, -228}, {230, 24}),
            {.size = 15, .color = kSoftInk, .align = TextAnchor::MiddleRight});
  InputLook bio;
  bio.text = {.size = 17, .color = kInk, .align = TextAnchor::UpperLeft, .wrap = true, .fit = false};
  bio.multiLine = true;  // wraps, and scrolls with the caret when longer than the field
  p->inputPlayerBio = AddInputField(*card, "inputPlayerBio", Anchored(kTop, {0, -256}, {424, 92}), bio);

  p->otherPhotosOptimizedScroller =
      Strip(*card, "Photos", Anchored(kTop, {0, -368}, {436, 100}), {100, 100}, false);
  p->likesOptimizedScroller = Strip(*card, "Likes", Anchored(kTop, {0, -478}, {436, 126}), {120, 126}, true);
  p->textNoPhotos = EmptyStripText(*card, "textNoPhotos", Anchored(kTop, {0, -368}, {436, 100}));
  p->textNoLikes = EmptyStripText(*card, "textNoLikes", Anchored(kTop, {0, -478}, {436, 126}));

  p->buttonImpotFromFacebookText =
      WideButton(*card, "ButtonImport", Anchored(kBottom, {0, 96}, {320, 56}), "button_secondary",
                 Bind(p, &PanelHandlerPlayerProfilePopup::ImportDataFromFacebook));
  p->buttonSaveText = WideButton(*card, "ButtonSave", Anchored(kBottom, {-110, 22}, {204, 60}),
                                 "button_primary", Bind(p, &PanelHandlerPlayerProfilePopup::SaveProfile));
  p->buttonLogoutText =
      WideButton(*card, "ButtonLogout", Anchored(kBottom, {110, 22}, {204, 60}), "button_dark",
                 Bind(p, &PanelHandlerPlayerProfilePopup::LogoutButtonClicked));
  return p;
}

PanelHandlerReportBlockPopup* BuildReportBlockPopup(Element& parent) {
  auto* p = AddFadingScreen<PanelHandlerReportBlockPopup>(parent, "ReportBlockPopup");
  Element* card = Card(*p->panelBase, {420, 440}, BindAlive(p, [p] { p->ButtonClickClose(); }));
  // The photo cut round inside a thin round rim of the accent colour (no square behind it).
  Element* frame = Place(*card, "ProfilePic", Anchored(kTop, {0, -24}, {96, 96}));
  Picture(*frame, "circle", {.tint = kAccent});
  p->profilePic =
      Picture(*frame, "Image", Fill({3, 3}, {-3, -3}), "avatar_0", {.keepAspect = true, .round = true});
  p->textFieldTitle = Label(*card, "textFieldTitle", Anchored(kTop, {0, -130}, {370, 36}),
                            {.size = 26, .style = FontStyle::Bold, .color = kInk});
  p->textFieldName = Label(*card, "textFieldName", Anchored(kTop, {0, -168}, {370, 28}),
                           {.size = 20, .style = FontStyle::Bold, .color = kAccent});
  p->textFieldInfo = Label(*card, "textFieldInfo", Anchored(kTop, {0, -204}, {370, 120}),
                           {.size = 17, .color = kSoftInk, .wrap = true});
  p->textReport =
      WideButton(*card, "ButtonBlockReport", Anchored(kBottom, {92, 26}, {170, 60}), "button_primary",
                 Bind(p, &PanelHandlerReportBlockPopup::ButtonClickBlockReport));
  p->textCancel = WideButton(*card, "ButtonCancel", Anchored(kBottom, {-92, 26}, {170, 60}),
                             "button_secondary", Bind(p, &PanelHandlerReportBlockPopup::ButtonClickCancel));
  return p;
}

}  // namespace lv

// The requests screen's layout: two tabs with their badges over a white card that holds the
// count, the list of requests (one card per request: photo, name, profile text, kind and
// language, accept and delete) and the accept-all button.
#include "core/LVColor.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerInvites.h"

namespace lv {

using namespace kit;

namespace {

constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};
constexpr Color kGrey{0.42f, 0.46f, 0.53f, 1};

// One request: a light card across the row.
void InviteRow(Element& r) {
  auto* row = r.add<InviteRowHandler>();
  Element* card = Place(r, "Card", Fill({10, 0}, {-10, 0}));
  Picture(*card, "rounded", {.tint = Color{0.93f, 0.95f, 0.97f, 1}, .sliced = true});

  row->opponentImage = Picture(*card, "opponentImage", Anchored(kLeft, {10, 0}, {60, 60}), "avatar_0",
                               {.keepAspect = true, .hits = true, .round = true});
  row->opponentImage->element()->add<Button>()->onClick.AddListener(
      Bind(row, &InviteRowHandler::OpenOponentProfile));
  // The name takes the tap as the photo does.
  MakeButton(*card, "NameHit", Anchored(kTopLeft, {82, -8}, {158, 32}),
             {.tint = Color{1, 1, 1, 0}, .pressTint = false},
             Bind(row, &InviteRowHandler::OpenOponentProfile));
  row->textTitle = Label(
      *card, "textTitle", Anchored(kTopLeft, {82, -10}, {158, 28}),
      {.size = 19, .style = FontStyle::Bold, .color = kInk, .align = TextAnchor::MiddleLeft, .own = true});
  row->textDiscription =
      Label(*card, "textDiscription", Anchored(kBottomLeft, {82, 10}, {158, 30}),
            {.size = 14, .color = kGrey, .align = TextAnchor::MiddleLeft, .wrap = true, .own = true});
  // The request's kind over its language.
  row->iconRequest = Picture(*card, "iconRequest", Anchored(kTopLeft, {246, -12}, {24, 24}), "icon_duel",
                             {.tint = LVColor::defaultTheme.Main().ToColor(), .keepAspect = true});
  row->imageFlag = Picture(*card, "imageFlag", Anchored(kBottomLeft, {246, 12}, {24, 24}), "flag_en",
                           {.keepAspect = true});

  row->buttonAccept =
      MakeButton(*card, "buttonAccept", Anchored(kRight, {-58, 0}, {86, 42}), {.sprite = "button_primary"});
  row->textAcceptButton = Caption(*row->buttonAccept->element(), {.size = 16, .style = FontStyle::Bold});
  row->buttonDelete = MakeButton(*card, "buttonDelete", Anchored(kRight, {-10, 0}, {42, 42}),
                                 {.sprite = "button_round", .sliced = false});
  Picture(*row->buttonDelete->element(), "Icon", Center({0, 0}, {22, 22}), "icon_close");
}

// A tab: its background (tinted by the screen), caption and badge.
Button* Tab(Element& parent, const char* name, const At& at, Image*& back, Text*& caption, Element*& badge,
            Text*& badgeText, std::function<void()> onClick) {
  Button* b = MakeButton(parent, name, at, {.sprite = "rounded"}, std::move(onClick));
  back = b->element()->get<Image>();
  caption = Caption(*b->element(), {.size = 20, .style = FontStyle::Bold});
  Image* dot = Picture(*b->element(), "Badge", Anchored(kTopRight, {8, 10}, {30, 30}), "badge");
  badge = dot->element();
  badgeText = Caption(*badge, {.size = 15, .style = FontStyle::Bold});
  badge->SetActive(false);
  return b;
}

}  // namespace

PanelHandlerInvites* BuildPanelHandlerInvites(Element& screens) {
  Element* holder = Place(screens, "PanelHandlerInvites", Fill());
  auto* s = holder->add<PanelHandlerInvites>();
  Element* base = Place(*holder, "Panel", Fill());
  s->panelBase = base;
  s->selectedTabColour = LVColor::defaultTheme.Main().ToColor();
  s->deselectedTabColour = LVColor::defaultTheme.BackDark().ToColor();

  Tab(*base, "ButtonDuels", Span({0, 1}, {0.5f, 1}, {20, -74}, {-6, -16}), s->duelsButtonBack, s->textDuels,
      s->badgeDuels, s->textBadgeDuels, Bind(s, &PanelHandlerInvites::ButtonClickDuels));
  Tab(*base, "ButtonFriends", Span({0.5f, 1}, {1, 1}, {6, -74}, {-20, -16}), s->friendsButtonBack,
      s->textFriends, s->badgeFriends, s->textBadgeFriends,
      Bind(s, &PanelHandlerInvites::ButtonClickFriendships));

  Element* card = Place(*base, "Card", Fill({20, 16}, {-20, -88}));
  Picture(*card, "panel", {.sliced = true});
  s->textInviteCount = Label(*card, "textInviteCount", TopStrip(-10, 34),
                             {.size = 20, .style = FontStyle::Bold, .color = kInk});
  ScrollList list = AddScrollList(*card, "Scroll", Fill({0, 84}, {0, -48}), "panelInviteScroll");
  s->panelInviteScroll = list.content;
  s->rowTemplate = RowTemplate(s->rowHeight, InviteRow);
  s->textNoRequests = Label(*card, "textNoRequests", Center({0, 30}, {360, 120}),
                            {.size = 20, .color = kGrey, .wrap = true, .fit = false});
  Button* all =
      MakeButton(*card, "buttonAcceptAll", Anchored(kBottom, {0, 14}, {260, 56}),
                 {.sprite = "button_primary"}, Bind(s, &PanelHandlerInvites::ButtonClickAcceptAllInvites));
  s->buttonAcceptAll = all->element();
  s->textAcceptAll = Caption(*all->element(), {.size = 22, .style = FontStyle::Bold});
  return s;
}

}  // namespace lv

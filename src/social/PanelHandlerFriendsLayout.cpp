// The friends list's layout: the title and a line of explanation over a white card holding the
// list; a row shows the photo, the name over the last message, and the chat button with the
// number of unread messages.
#include "core/LVColor.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "social/PanelHandlerFriends.h"

namespace lv {

using namespace kit;

namespace {

const Color kInk = LVColor::Ui::Ink.ToColor();
const Color kGrey = LVColor::Ui::SoftInk.ToColor();

// One person: name first (the row's first text), then the parts the screen looks up by name.
void FriendRowParts(Element& r) {
  Label(r, "TextName", Anchored(kTopLeft, {74, -5}, {250, 26}),
        {.size = 19, .style = FontStyle::Bold, .color = kInk, .align = TextAnchor::MiddleLeft, .own = true});
  Label(r, "TextLastMessage", Anchored(kBottomLeft, {74, 4}, {250, 22}),
        {.size = 14, .color = kGrey, .align = TextAnchor::MiddleLeft, .own = true});
  Button* chat =
      MakeButton(r, "ButtonChat", Anchored(kRight, {-14, 0}, {72, 42}), {.sprite = "button_primary"});
  Picture(*chat->element(), "Icon", Anchored(kLeft, {8, 0}, {22, 22}), "icon_chat");
  Caption(*chat->element(), {.size = 17, .style = FontStyle::Bold}, "...", {26, 0}, {-4, 0});
  // PP / Frame / Picture: the photo is its first child's first child, and takes the tap.
  Element* pp = Place(r, "PP", Anchored(kLeft, {12, 0}, {52, 52}));
  Element* frame = Place(*pp, "Mask", Fill());
  Picture(*frame, "circle");
  frame->add<Mask>();
  Image* photo = Picture(*frame, "Picture", Fill(), "avatar_0", {.keepAspect = true, .round = true});
  photo->raycastTarget = true;
  photo->element()->add<Button>();
  Element* line = Place(r, "Line", BottomStrip(-3, 1));
  Picture(*line, "", {.tint = Color{0.85f, 0.88f, 0.92f, 1}});
}

}  // namespace

PanelHandlerFriends* BuildPanelHandlerFriends(Element& screens) {
  auto* s = AddFadingScreen<PanelHandlerFriends>(screens, "PanelHandlerFriends");
  Element* base = s->panelBase;
  s->friendsTitle = Label(*base, "friendsTitle", TopStrip(-14, 40), {.size = 28, .style = FontStyle::Bold});
  s->friendsInfo = Label(*base, "friendsInfo", TopStrip(-56, 44),
                         {.size = 15, .color = LVColor::defaultTheme.Lightest().ToColor(), .wrap = true});
  Element* card = Place(*base, "Card", Fill({20, 16}, {-20, -110}));
  Picture(*card, "panel", {.sliced = true});
  ScrollList list = AddScrollList(*card, "Scroll", Fill({6, 8}, {-6, -8}), "panelFriendsScroll");
  s->panelFriendsScroll = list.content;
  s->scrollRect = list.scroll;
  s->rowTemplate = RowTemplate(PanelHandlerFriends::kRowStep - 5, FriendRowParts);
  s->textNoFriends =
      Label(*card, "textNoFriends", Center({0, 30}, {360, 120}), {.size = 20, .color = kGrey, .wrap = true});
  s->textNoFriends->element()->SetActive(false);
  return s;
}

}  // namespace lv

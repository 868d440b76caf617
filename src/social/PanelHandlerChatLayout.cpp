// The chat's layout: a header with the back button, the person's photo and name; the messages
// on a white card, the other person's in grey bubbles on the left beside their photo, the
// player's in the theme's colour on the right; the input line and its send button at the
// bottom. A bubble is as wide as its text needs (up to most of the row) and as tall.
#include <algorithm>

#include "core/LVColor.h"
#include "data/DataChallenge.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"
#include "social/PanelHandlerChat.h"

namespace lv {

using namespace kit;

namespace {

constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};
constexpr float kBubbleMax = 300;  // units
constexpr float kPadX = 14, kPadY = 10;
constexpr float kTextSize = 17;

// A bubble and its text; the text is the row's first text.
Element* Bubble(Element& r, bool outgoing) {
  const At at = outgoing ? Anchored(kTopRight, {-10, 0}, {kBubbleMax, PanelHandlerChat::kRowHeight})
                         : Anchored(kTopLeft, {58, 0}, {kBubbleMax, PanelHandlerChat::kRowHeight});
  Element* bubble = Place(r, "Bubble", at);
  Picture(*bubble, "rounded",
          {.tint = outgoing ? LVColor::defaultTheme.Main().ToColor() : Color{0.91f, 0.93f, 0.96f, 1},
           .sliced = true});
  Label(*bubble, "Text", Fill({kPadX, kPadY}, {-kPadX, -kPadY}),
        {.size = kTextSize,
         .color = outgoing ? Color::White() : kInk,
         .align = TextAnchor::MiddleLeft,
         .wrap = true,
         .fit = false});
  return bubble;
}

void Incoming(Element& r) {
  Bubble(r, false);
  Element* container = Place(r, "ImageProfileContainer", Anchored(kTopLeft, {10, -4}, {40, 40}));
  Element* mask = Place(*container, "ImageProfileMask", Fill());
  mask->add<Mask>();
  Picture(*mask, "ImageProfilePicture", Fill(), "avatar_0", {.keepAspect = true, .round = true});
}

void Outgoing(Element& r) { Bubble(r, true); }

// The bubble fitted to its text: one line as wide as the words, longer ones wrapped.
float FitRow(Element& row) {
  Element* bubble = row.find("Bubble");
  Text* text = bubble ? bubble->find("Text")->get<Text>() : nullptr;
  if (!text) return PanelHandlerChat::kRowHeight;
  bubble->rt.sizeDelta.x = kBubbleMax;
  const Vec2 need = text->preferredSize();
  bubble->rt.sizeDelta.x = std::clamp(need.x + 2 * kPadX + 2, 56.0f, kBubbleMax);
  const float height = std::max(PanelHandlerChat::kRowHeight, need.y + 2 * kPadY);
  bubble->rt.sizeDelta.y = height;
  return height;
}

}  // namespace

PanelHandlerChat* BuildPanelHandlerChat(Element& screens) {
  Element* holder = Place(screens, "PanelHandlerChat", Fill());
  auto* s = holder->add<PanelHandlerChat>();
  Element* base = Place(*holder, "Panel", Fill());
  s->panelBase = base;

  // Header: back, photo, name.
  Element* header = Place(*base, "Header", TopStrip(-10, 64));
  MakeButton(*header, "ButtonBack", Anchored(kLeft, {20, 0}, {52, 52}),
             {.sprite = "button_round", .sliced = false}, BindAlive(s, [] {
               if (PanelHandlerChat::hooks().back) PanelHandlerChat::hooks().back();
             }));
  Picture(*header->find("ButtonBack"), "Icon", Center({0, 0}, {26, 26}), "icon_back");
  s->imageOpponent = Picture(*header, "imageOpponent", Anchored(kLeft, {84, 0}, {52, 52}), "avatar_0",
                             {.keepAspect = true, .hits = true, .round = true});
  s->imageOpponent->element()->add<Button>()->onClick.AddListener(BindAlive(s, [s] {
    if (PanelHandlerChat::hooks().openOpponentProfile && s->activeOpponent)
      PanelHandlerChat::hooks().openOpponentProfile(s->activeOpponent->opponent.pid);
  }));
  s->textOpponentName =
      Label(*header, "textOpponentName", Span({0, 0}, {1, 1}, {148, 0}, {-20, 0}),
            {.size = 24, .style = FontStyle::Bold, .align = TextAnchor::MiddleLeft, .own = true});

  // The conversation.
  Element* card = Place(*base, "Card", Fill({16, 84}, {-16, -82}));
  Picture(*card, "panel", {.sliced = true});
  ScrollList list = AddScrollList(*card, "Scroll", Fill({0, 10}, {0, -10}), "panelChatMessagesScroll");
  s->panelChatMessagesScroll = list.content;
  s->scrollRect = list.scroll;
  s->incomingTemplate = RowTemplate(PanelHandlerChat::kRowHeight, Incoming);
  s->outgoingTemplate = RowTemplate(PanelHandlerChat::kRowHeight, Outgoing);
  s->fitRow = FitRow;
  s->textNoMessages = Label(*card, "textNoMessages", Center({0, 0}, {360, 120}),
                            {.size = 20, .color = LVColor::Ui::SoftInk.ToColor(), .wrap = true});
  s->textNoMessages->element()->SetActive(false);

  // The input line.
  InputLook look;
  look.characterLimit = PanelHandlerChat::kMessageLimit;
  s->chatMessage =
      AddInputField(*base, "chatMessage", Span({0, 0}, {1, 0}, {16, 16}, {-84, 70}), look, "...");
  s->placeholder = s->chatMessage->placeholder ? s->chatMessage->placeholder->get<Text>() : nullptr;
  Button* send = MakeButton(*base, "ButtonSend", Anchored(kBottomRight, {-16, 16}, {58, 54}),
                            {.sprite = "button_primary"}, Bind(s, &PanelHandlerChat::SendInput));
  Picture(*send->element(), "Icon", Center({2, 0}, {26, 26}), "icon_play");
  return s;
}

}  // namespace lv

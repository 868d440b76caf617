/*
 * Shows a titled, scrollable text with one confirming button. ShowPanel writes the texts,
 * stretches the scroll content to the height of the body, then fades the popup in and moves the
 * view to the top. The controller registers itself in Awake and gives the place up in OnDestroy,
 * so Instance() is meant for the time between the two.
 */
#include "match/PanelHandlerDefinitionPopup.h"

#include <algorithm>

#include "core/Singleton.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/Tween.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace lv {

PanelHandlerDefinitionPopup* PanelHandlerDefinitionPopup::Instance() {
  return SingleInstance<PanelHandlerDefinitionPopup>::Get();
}

void PanelHandlerDefinitionPopup::Awake() { SingleInstance<PanelHandlerDefinitionPopup>::Claim(this); }

void PanelHandlerDefinitionPopup::Start() {
  PanelFader::Start();
  // Hidden when it first runs, unless it was opened before its first frame.
  if (!fadeRequested()) HidePanel();
}

void PanelHandlerDefinitionPopup::OnDestroy() { SingleInstance<PanelHandlerDefinitionPopup>::Release(this); }

// Can be called again with new texts while the popup is open; the content height and scroll
// position are then worked out afresh.
void PanelHandlerDefinitionPopup::ShowPanel(const std::string& textTitle, const std::string& textBody,
                                            const std::string& textOk) {
  if (textFieldTitle) textFieldTitle->text = textTitle;
  if (textFieldBody) {
    textFieldBody->text = textBody;
    // The content grows with the body so that the whole text can be scrolled to.
    if (scrollRect && scrollRect->content) {
      Element* content = scrollRect->content;
      const Vec2 pref = textFieldBody->preferredSize();
      // The text must already be set, as its preferred height is measured here. A body of 300
      // units gives 320, the extra 20 leaving some room at the end.
      content->rt.sizeDelta.y = std::max(pref.y + 20.0f, 0.0f);
    }
  }
  if (textFieldOk) textFieldOk->text = textOk;
  if (CanvasGroup* g = group()) g->alpha = 0;
  FadeInPanels();
  // Done after the content has its new height, because the position is relative to it; otherwise a
  // long text could open where the previous one was left.
  ScrollToTop();
}

void PanelHandlerDefinitionPopup::ButtonClickOk() { FadeOutPanels(); }

void PanelHandlerDefinitionPopup::ScrollToTop() {
  // The vertical position is normalised: 1 is the top of the text and 0 its end.
  if (scrollRect) scrollRect->setNormalizedPosition({0, 1});
}

void PanelHandlerDefinitionPopup::ScrollToBottom() {
  if (scrollRect) scrollRect->setNormalizedPosition({0, 0});
}

PanelHandlerDefinitionPopup* BuildDefinitionPopup(Element& parent) {
  using namespace kit;
  auto* p = AddFadingScreen<PanelHandlerDefinitionPopup>(parent, "DefinitionPopup");
  Element* base = p->panelBase;
  // No click listener is added to the dimmed area, so a touch beside the card does not dismiss the
  // text; the OK button does.
  Dim(*base);

  Element* card = Place(*base, "Card", Center({0, 0}, {420, 520}));
  Picture(*card, "panel", {.hits = true});
  const Color ink{0.15f, 0.15f, 0.2f, 1};

  // Title and body show the definitions' bold and italic marks.
  p->textFieldTitle = Label(*card, "textFieldTitle", At{kTopLeft, kTopRight, kTop, {0, -16}, {-40, 60}},
                            {.size = 24, .color = ink, .wrap = true, .fit = false});
  p->textFieldTitle->richText = true;

  // The body scrolls inside the card; its content grows with the text.
  ScrollList list =
      AddScrollList(*card, "scrollRect", Fill({20, 90}, {-20, -86}), "Content", {.clamped = false});
  // A starting height only; ShowPanel replaces it with the measured one.
  list.content->rt.sizeDelta.y = 400;
  p->scrollRect = list.scroll;
  // The body fills the content element, so resizing the content resizes the text box with it.
  p->textFieldBody =
      Label(*list.content, "textFieldBody", Fill(),
            {.size = 18, .color = ink, .align = TextAnchor::UpperLeft, .wrap = true, .fit = false});
  p->textFieldBody->richText = true;

  Button* ok =
      MakeButton(*card, "ButtonOk", Anchored(kBottom, {0, 20}, {200, 56}),
                 {.sprite = "button_primary", .sliced = false}, BindAlive(p, [p] { p->ButtonClickOk(); }));
  p->textFieldOk = Label(*ok->element(), "textFieldOk", Fill(), {.size = 22, .style = FontStyle::Bold});
  return p;
}

}  // namespace lv

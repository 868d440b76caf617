#include "match/PanelHandlerDefinitionPopup.h"

#include <algorithm>

#include "core/Singleton.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/Tween.h"
#include "platform/ui/ButtonTint.h"
#include "platform/ui/Image.h"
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

void PanelHandlerDefinitionPopup::ShowPanel(const std::string& textTitle, const std::string& textBody,
                                            const std::string& textOk) {
  if (textFieldTitle) textFieldTitle->text = textTitle;
  if (textFieldBody) {
    textFieldBody->text = textBody;
    // The content grows with the body so that the whole text can be scrolled to.
    if (scrollRect && scrollRect->content) {
      Element* content = scrollRect->content;
      const Vec2 pref = textFieldBody->preferredSize();
      content->rt.sizeDelta.y = std::max(pref.y + 20.0f, 0.0f);
    }
  }
  if (textFieldOk) textFieldOk->text = textOk;
  if (CanvasGroup* g = group()) g->alpha = 0;
  FadeInPanels();
  ScrollToTop();
}

void PanelHandlerDefinitionPopup::ButtonClickOk() { FadeOutPanels(); }

void PanelHandlerDefinitionPopup::ScrollToTop() {
  if (scrollRect) scrollRect->setNormalizedPosition({0, 1});
}

void PanelHandlerDefinitionPopup::ScrollToBottom() {
  if (scrollRect) scrollRect->setNormalizedPosition({0, 0});
}

PanelHandlerDefinitionPopup* BuildDefinitionPopup(Element& parent) {
  auto* p = AddFadingScreen<PanelHandlerDefinitionPopup>(parent, "DefinitionPopup");
  Element* base = p->panelBase;
  Image* dim = base->AddChild("Dim")->add<Image>();
  dim->element()->stretch();
  dim->color = Color{0, 0, 0, 0.6f};

  Element* card = base->AddChild("Card");
  card->setAnchoredPosition({0, 0}).setSizeDelta({420, 520});
  card->add<Image>()->setSprite("panel");

  Element* title = card->AddChild("textFieldTitle");
  title->setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setAnchoredPosition({0, -16}).setSizeDelta({-40, 60});
  p->textFieldTitle = title->add<Text>("", 24);
  p->textFieldTitle->richText = true;
  p->textFieldTitle->color = Color{0.15f, 0.15f, 0.2f, 1};

  Element* view = card->AddChild("scrollRect");
  view->stretch({20, 90}, {-20, -86});
  view->add<Image>()->color = Color{1, 1, 1, 0};
  view->add<Mask>();
  ScrollRect* scroll = view->add<ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  Element* content = view->AddChild("Content");
  content->setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setAnchoredPosition({0, 0}).setSizeDelta({0, 400});
  scroll->content = content;
  p->scrollRect = scroll;
  Element* body = content->AddChild("textFieldBody");
  body->stretch({0, 0}, {0, 0});
  p->textFieldBody = body->add<Text>("", 18, TextAnchor::UpperLeft);
  p->textFieldBody->richText = true;
  p->textFieldBody->color = Color{0.15f, 0.15f, 0.2f, 1};

  Element* ok = card->AddChild("ButtonOk");
  ok->setAnchors({0.5f, 0}, {0.5f, 0})
      .setPivot({0.5f, 0})
      .setAnchoredPosition({0, 20})
      .setSizeDelta({200, 56});
  ok->add<Image>()->setSprite("button_primary");
  ok->add<ButtonTint>();
  ok->add<Button>()->onClick.AddListener(BindAlive(p, [p] { p->ButtonClickOk(); }));
  Element* okText = ok->AddChild("textFieldOk");
  okText->stretch();
  p->textFieldOk = okText->add<Text>("", 22);
  p->textFieldOk->fontStyle = FontStyle::Bold;
  return p;
}

}  // namespace lv

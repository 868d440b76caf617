// The banner's layout: a dark rounded card across the top of the screen with the icon on the
// left and the title over the description; its resting place lies just above the visible area.
#include "core/LVColor.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerGameNotification.h"

namespace lv {

namespace {
constexpr float kHeight = 104;
constexpr float kShownY = -12;             // from the top edge
constexpr float kRestingY = kHeight + 40;  // wholly above it (the shadow too)

Element* Marker(Element& parent, const char* name, float y) {
  Element* e = parent.AddChild(name);
  e->setAnchors({0.5f, 1}, {0.5f, 1}).setPivot({0.5f, 1}).setAnchoredPosition({0, y}).setSizeDelta({0, 0});
  return e;
}
}  // namespace

PanelHandlerGameNotification* BuildGameNotification(Element& parent) {
  Element* holder = parent.AddChild("PanelHandlerGameNotification");
  holder->stretch();
  auto* n = holder->add<PanelHandlerGameNotification>();
  n->panelStartPosition = Marker(*holder, "panelStartPosition", kRestingY);
  n->panelEndPosition = Marker(*holder, "panelEndPosition", kShownY);

  Element* banner = holder->AddChild("panelBase");
  banner->setAnchors({0.5f, 1}, {0.5f, 1}).setPivot({0.5f, 1}).setAnchoredPosition({0, kRestingY});
  banner->setSizeDelta({456, kHeight});
  Image* shadow = banner->AddChild("Shadow")->add<Image>();
  shadow->element()->stretch({-6, -8}, {6, 4});
  shadow->setSprite("panel_shadow");
  shadow->type = Image::Type::Sliced;
  // Opaque, so that the bar under it does not show through.
  Image* card = banner->add<Image>();
  card->setSprite("rounded");
  card->type = Image::Type::Sliced;
  card->color = LVColor::defaultTheme.BackDark().ToColor();
  banner->add<Button>()->onClick.AddListener(BindAlive(n, [n] { n->CloseNotification(); }));
  n->panelBase = banner;

  Element* frame = banner->AddChild("IconFrame");
  frame->setAnchors({0, 0.5f}, {0, 0.5f}).setAnchoredPosition({52, 0}).setSizeDelta({72, 72});
  frame->add<Image>()->setSprite("circle");
  frame->get<Image>()->color = Color{1, 1, 1, 0.12f};
  Element* icon = frame->AddChild("imageNotification");
  icon->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f}).setSizeDelta({58, 58});
  n->imageNotification = icon->add<Image>();
  n->imageNotification->preserveAspect = true;

  Element* title = banner->AddChild("textTitle");
  title->setAnchors({0, 1}, {1, 1}).setPivot({0, 1}).setAnchoredPosition({100, -12}).setSizeDelta({-116, 30});
  n->textTitle = title->add<Text>("", 20, TextAnchor::MiddleLeft);
  n->textTitle->fontStyle = FontStyle::Bold;
  n->textTitle->wrap = false;
  n->textTitle->bestFit = true;
  n->textTitle->minSize = 12;
  n->textTitle->maxSize = 20;

  Element* body = banner->AddChild("textDescription");
  body->setAnchors({0, 0}, {1, 1}).stretch({100, 10}, {-16, -44});
  n->textDescription = body->add<Text>("", 16, TextAnchor::UpperLeft);
  n->textDescription->bestFit = true;
  n->textDescription->minSize = 11;
  n->textDescription->maxSize = 16;
  return n;
}

}  // namespace lv

// The photo viewer over the whole scene: a dark veil, a strip of 400-unit pages in a clipping
// view (one photo per page, fitted), "page / count" under it and a close button.
#include "platform/engine/Element.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/ScrollRect.h"
#include "profiles/PanelHandlerZoomedPhotoScroller.h"

namespace lv {

using namespace kit;

PanelHandlerZoomedPhotoScroller* BuildZoomedPhotoScroller(Element& parent, int slots) {
  Element* root = Place(parent, "PanelZoomedPhotos", Fill());
  auto* viewer = root->add<PanelHandlerZoomedPhotoScroller>();
  viewer->root = root;
  Dim(*root, 0.88f);
  const float page = PanelHandlerZoomedPhotoScroller::kPageWidth;
  ScrollList list = AddScrollList(*root, "Photos", Center({0, 20}, {page, 560}), "Strip",
                                  {.vertical = false, .horizontal = true, .clamped = false});
  list.scroll->movementType = ScrollRect::MovementType::Unrestricted;  // the viewer glides to the page
  list.scroll->inertia = false;
  Place(*list.content, At{{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {page, 0}});
  viewer->panel = list.content;
  viewer->scroll = list.scroll;
  for (int i = 0; i < slots; ++i) {
    Element* slot = Place(*list.content, "Slot", At{{0, 0}, {0, 1}, {0, 0.5f}, {page * i, 0}, {page, 0}});
    Element* photo = Place(*slot, "Photo", Fill({8, 8}, {-8, -8}));
    Picture(*photo, viewer->spriteEmpty, {.tint = Color{1, 1, 1, 1}});
    auto* fit = photo->add<AspectRatioFitter>();
    fit->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    viewer->profileZoomPhotoContainers.push_back(slot);
  }
  viewer->textPhotoDetailIndex = Label(*root, "TextPhotoDetailIndex", Center({0, -290}, {200, 36}),
                                       {.size = 22, .style = FontStyle::Bold});
  Element* close = Place(*root, "ButtonClose", Anchored(kTopRight, {-16, -16}, {52, 52}));
  MakeButton(*close, {.sprite = "button_round"},
             Bind(viewer, &PanelHandlerZoomedPhotoScroller::ButtonCloseClicked));
  Picture(*close, "Icon", Fill({12, 12}, {-12, -12}), "icon_close", {.keepAspect = true});
  root->SetActive(false);
  return viewer;
}

}  // namespace lv

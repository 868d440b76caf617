// A recycling strip: a clipping view that scrolls sideways, its content anchored at the view's
// left edge, and the item template (a light frame, the picture fitted inside it, a caption
// under it (one line, cut when too long), a turning loading logo; the whole item is a button).
#include "platform/engine/Element.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/ScrollRect.h"
#include "screens/PanelHandlerOptimizedScroller.h"

namespace lv {

using namespace kit;

namespace {

void DisplayItem(Element& item, Vec2 size, bool captions) {
  Place(item, At{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, size});
  auto* di = item.add<PanelHandlerOptimizedDisplayItem>();
  MakeButton(item, {.tint = Color{1, 1, 1, 0}}, Bind(di, &PanelHandlerOptimizedDisplayItem::userTappedItem));
  const float captionHeight = captions ? 24 : 0;
  Element* frame = Place(item, "Frame", Fill({4, captionHeight + 2}, {-4, -4}));
  Picture(*frame, "rounded_small", {.tint = Color{1, 1, 1, 0.12f}, .sliced = true});
  Element* picture = Place(*frame, "Image", Fill({3, 3}, {-3, -3}));
  di->image = Picture(*picture, "");
  di->fitter = picture->add<AspectRatioFitter>();
  di->fitter->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
  di->loadingImage = Place(*frame, "Loading", Center({0, 0}, {36, 36}));
  Picture(*di->loadingImage, "logo_loading", {.keepAspect = true});
  if (captions) {
    // Inset from the item's sides, so that neighbouring captions never run into each other; a
    // long one is cut with "…" once it has shrunk as far as it may.
    di->text = Label(item, "Caption", Span({0, 0}, {1, 0}, {5, 0}, {-5, captionHeight}),
                     {.size = 14, .style = FontStyle::Bold, .own = true});
  }
}

}  // namespace

PanelHandlerOptimizedScroller* BuildOptimizedScroller(Element& parent, std::string name, const kit::At& at,
                                                      Vec2 itemSize, bool captions) {
  ScrollList list = AddScrollList(parent, std::move(name), at, "Content",
                                  {.vertical = false, .horizontal = true, .clamped = false});
  Place(*list.content, At{{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
  auto* strip = list.view->add<PanelHandlerOptimizedScroller>();
  strip->panel = list.content;
  strip->itemTemplate = [itemSize, captions](Element& item) { DisplayItem(item, itemSize, captions); };
  return strip;
}

}  // namespace lv

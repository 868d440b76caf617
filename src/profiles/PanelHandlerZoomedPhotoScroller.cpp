#include "profiles/PanelHandlerZoomedPhotoScroller.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "platform/engine/Element.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace lv {
namespace {

// The nearest whole number; an exact half goes to the even neighbour.
int32_t RoundHalfEven(double v) {
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(v);
  std::fesetround(saved);
  return static_cast<int32_t>(std::clamp(r, -1e9, 1e9));
}

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

Image* PictureOf(Element* slot) {
  if (!slot || slot->childCount() == 0) return nullptr;
  return slot->child(0)->get<Image>();
}

}  // namespace

void PanelHandlerZoomedPhotoScroller::OpenZoomedPhotoPanel(int32_t index) {
  snappedIndex = index;
  if (panel) panel->rt.anchoredPosition.x = -kPageWidth * static_cast<float>(index);
  numberOfPhotos = dg ? dg->totalImageCount() : 0;
  SCROLL_ITEM_COUNT = static_cast<int32_t>(profileZoomPhotoContainers.size());
  photoContainerIndexes.assign(profileZoomPhotoContainers.size(), -1);
  horizontalDragAmount = 0;
  dragging = false;
  if (scroll) scroll->StopMovement();
  (root ? root : element())->SetActive(true);
  FillSlots();
}

void PanelHandlerZoomedPhotoScroller::CloseZoomedPhotoPanel() { (root ? root : element())->SetActive(false); }

void PanelHandlerZoomedPhotoScroller::ButtonCloseClicked() { CloseZoomedPhotoPanel(); }

void PanelHandlerZoomedPhotoScroller::startDrag() {
  horizontalDragStart = panel ? panel->rt.anchoredPosition.x : 0;
  dragging = true;
}

void PanelHandlerZoomedPhotoScroller::stopDrag() {
  dragging = false;
  horizontalDragAmount = (panel ? panel->rt.anchoredPosition.x : 0) - horizontalDragStart;
  if (scroll) scroll->StopMovement();  // the viewer glides to the page itself
}

void PanelHandlerZoomedPhotoScroller::FillSlots() {
  if (SCROLL_ITEM_COUNT <= 0) return;
  const int32_t half = SCROLL_ITEM_COUNT / 2;
  for (int32_t k = -half; k <= half; ++k) {
    const int32_t p = snappedIndex + k;
    if (p < 0 || p >= numberOfPhotos) continue;
    const size_t slot = static_cast<size_t>(p % SCROLL_ITEM_COUNT);
    if (photoContainerIndexes[slot] == p) continue;
    photoContainerIndexes[slot] = p;
    LoadPage(slot, p);
    if (Element* e = profileZoomPhotoContainers[slot])
      e->rt.anchoredPosition.x = kPageWidth * static_cast<float>(p);
  }
}

void PanelHandlerZoomedPhotoScroller::LoadPage(size_t slot, int32_t page) {
  Image* picture = PictureOf(profileZoomPhotoContainers[slot]);
  if (page < 0 || page >= numberOfPhotos || !dg) {
    if (picture) picture->setSprite(spriteEmpty);
    return;
  }
  if (picture) picture->setSprite(spriteEmpty);  // until this page's photo comes
  const std::string path = dg->getImagePathForIndex(page);
  if (!fetchPicture) return;
  fetchPicture(path, Bind(this, [slot, page, path](PanelHandlerZoomedPhotoScroller* self, SpritePtr sprite) {
                 if (!sprite) {
                   log::Debug("ERROR: couldnt load image for INDEX : {} and PATH : {}", page, path);
                   return;
                 }
                 if (slot >= self->photoContainerIndexes.size() || self->photoContainerIndexes[slot] != page)
                   return;
                 Image* view = PictureOf(self->profileZoomPhotoContainers[slot]);
                 if (!view) return;
                 view->sprite = sprite;
                 if (auto* fitter = view->get<AspectRatioFitter>(); fitter && sprite->pixelHeight() > 0) {
                   fitter->aspectRatio =
                       static_cast<float>(sprite->pixelWidth()) / static_cast<float>(sprite->pixelHeight());
                   fitter->SetLayout();
                 }
               }));
}

void PanelHandlerZoomedPhotoScroller::Update() {
  // The platform's scroll view carries the drag; its start and end start and stop ours.
  if (scroll && scroll->dragging() != dragging) {
    if (scroll->dragging())
      startDrag();
    else
      stopDrag();
  }
  Step(Time::deltaTime());
}

void PanelHandlerZoomedPhotoScroller::Step(float dt) {
  if (!panel) return;
  const float x = panel->rt.anchoredPosition.x;
  int32_t page = RoundHalfEven((x + horizontalDragAmount) / -kPageWidth);
  page = std::max(page, 0);
  page = std::min(page, numberOfPhotos - 1);
  snappedIndex = page;
  if (textPhotoDetailIndex)
    textPhotoDetailIndex->text = std::to_string(snappedIndex + 1) + " / " + std::to_string(numberOfPhotos);
  FillSlots();
  if (!dragging) {
    const float target = snappedIndex < 0 ? 0 : -kPageWidth * static_cast<float>(snappedIndex);
    panel->rt.anchoredPosition.x = Lerp(x, target, 10 * dt);
    horizontalDragAmount = Lerp(horizontalDragAmount, 0, 10 * dt);
  }
}

}  // namespace lv

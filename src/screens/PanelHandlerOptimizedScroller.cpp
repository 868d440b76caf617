/*
 * Shows a long row of entries through a small ring of items that are moved and refilled as the
 * content scrolls. Setup sizes the ring from the view and item widths; LateUpdate turns the
 * content's x into the nearest entry and then brings the items in line with the entries around it.
 * Entries map to items by remainder, and photoContainerIndexes records which entry an item holds,
 * so scrolling refills an item only on a mismatch. Widths and counts come from Setup, so opening
 * the strip runs it first.
 */
#include "screens/PanelHandlerOptimizedScroller.h"

#include <cfenv>
#include <cmath>

#include "platform/engine/Element.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

namespace lv {

// ---------------------------------------------------------------------------------------------
// One item.

void PanelHandlerOptimizedDisplayItem::Start() {
  // An item made and filled in one frame (a strip opened while its screen was hidden) keeps
  // what it was given.
  if (!prepared_) ActivateLoadingMode();
}

void PanelHandlerOptimizedDisplayItem::deactivate() { element()->SetActive(false); }

void PanelHandlerOptimizedDisplayItem::activate() { element()->SetActive(true); }

void PanelHandlerOptimizedDisplayItem::ActivateLoadingMode() {
  // Marks the item as filled, so that a Start running later does not wipe the caption and picture
  // it was given.
  prepared_ = true;
  element()->SetActive(true);
  if (image) image->element()->SetActive(false);
  if (text) text->text.clear();
  if (loadingImage) {
    loadingImage->SetActive(true);
    // A refill can come while the last turn still runs; ending it first keeps turns from piling up
    // on one element.
    DOKill(loadingImage);
    loadingImage->rt.localRotation = 0;
    DOLocalRotate(loadingImage, 360, 15, RotateMode::FastBeyond360);
  }
}

void PanelHandlerOptimizedDisplayItem::LoadImageTexture(const SpritePtr& texture) {
  if (image) {
    image->element()->SetActive(true);
    image->sprite = texture;
  }
  // The height test keeps the division valid; a 200 by 100 picture gives a ratio of 2.
  if (fitter && texture && texture->pixelHeight() > 0) {
    fitter->aspectRatio =
        static_cast<float>(texture->pixelWidth()) / static_cast<float>(texture->pixelHeight());
    fitter->SetLayout();
  }
  if (loadingImage) {
    DOKill(loadingImage);
    loadingImage->SetActive(false);
  }
}

void PanelHandlerOptimizedDisplayItem::userTappedItem() {
  if (onClickCallback) onClickCallback();
}

void PanelHandlerOptimizedDisplayItem::loadText(const std::string& content) {
  if (!text) {
    log::Debug("Text field is not set in PanelHandlerOptimizedDisplayItem");
    return;
  }
  text->text = content;
}

// ---------------------------------------------------------------------------------------------
// The strip.

void PanelHandlerOptimizedScroller::Start() { Setup(); }

void PanelHandlerOptimizedScroller::Setup() {
  if (setUp_ || !panel) return;
  setUp_ = true;
  SCROLL_AREA_WIDTH = element()->size().x;
  if (!sampleDisplayItem && itemTemplate) {
    if (Element* first = Instantiate(itemTemplate, *panel, "Item"))
      sampleDisplayItem = first->get<PanelHandlerOptimizedDisplayItem>();
  }
  if (!sampleDisplayItem) return;
  Element* sample = sampleDisplayItem->element();
  DISPLAY_ITEM_WIDTH = static_cast<int32_t>(sample->size().x);
  if (DISPLAY_ITEM_WIDTH <= 0) return;
  // Enough items to cover the view plus the reserve on both sides: a 300 unit view with 120 unit
  // items gives ceil(2.5) + 2 = 5.
  DISPLAY_ITEM_COUNT =
      static_cast<int32_t>(std::ceil(SCROLL_AREA_WIDTH / static_cast<float>(DISPLAY_ITEM_WIDTH))) +
      2 * RESERVE_ITEM_COUNT;
  // -1 marks an item that holds no entry; it equals no valid index, so the first pass fills the
  // item.
  photoContainerIndexes.assign(static_cast<size_t>(DISPLAY_ITEM_COUNT), -1);
  displayItems = {sampleDisplayItem};
  const float y = sample->rt.anchoredPosition.y;
  for (int32_t k = 1; k < DISPLAY_ITEM_COUNT && itemTemplate; ++k) {
    Element* copy = Instantiate(itemTemplate, *panel, "Item");
    auto* item = copy ? copy->get<PanelHandlerOptimizedDisplayItem>() : nullptr;
    if (!item) break;
    copy->rt.localScale = {1, 1};
    copy->rt.anchoredPosition = {static_cast<float>(k * DISPLAY_ITEM_WIDTH), y};
    displayItems.push_back(item);
  }
  // The count follows the items really made, so a remainder by it stays inside displayItems.
  DISPLAY_ITEM_COUNT = static_cast<int32_t>(displayItems.size());
  photoContainerIndexes.resize(displayItems.size(), -1);
}

PanelHandlerOptimizedDisplayItem* PanelHandlerOptimizedScroller::ItemFor(int32_t index) const {
  if (DISPLAY_ITEM_COUNT <= 0) return nullptr;
  // C++ remainders keep the sign, hence the second step: with 5 items, index -1 gives -1 and then
  // 4, while index 7 gives 2.
  const int32_t c = ((index % DISPLAY_ITEM_COUNT) + DISPLAY_ITEM_COUNT) % DISPLAY_ITEM_COUNT;
  return displayItems[static_cast<size_t>(c)];
}

void PanelHandlerOptimizedScroller::OpenZoomedPhotoPanel(int32_t index) {
  // The item width must be known before the content is placed: entry 3 at 120 units puts it at x =
  // -360.
  Setup();
  snappedIndex = index;
  if (panel)
    panel->rt.anchoredPosition.x = -static_cast<float>(index) * static_cast<float>(DISPLAY_ITEM_WIDTH);
  numberOfDataItems = dg ? dg->totalImageCount(this) : 0;
  if (panel)
    panel->rt.sizeDelta.x = static_cast<float>(DISPLAY_ITEM_WIDTH) * static_cast<float>(numberOfDataItems);
  (strip ? strip : element())->SetActive(true);
  updateImagesForSnappedIndex();
}

void PanelHandlerOptimizedScroller::RefreshContent() {
  // Clearing sets the slots to -1, so the next LateUpdate refills the whole window, the snapped
  // entry included; the direct call below shows that one item meanwhile.
  clearContent();
  numberOfDataItems = dg ? dg->totalImageCount(this) : 0;
  displayImageForIndex(snappedIndex);
}

void PanelHandlerOptimizedScroller::clearContent() {
  for (size_t c = 0; c < displayItems.size(); ++c) {
    displayItems[c]->deactivate();
    photoContainerIndexes[c] = -1;
  }
}

void PanelHandlerOptimizedScroller::CloseZoomedPhotoPanel() { (strip ? strip : element())->SetActive(false); }

void PanelHandlerOptimizedScroller::ButtonCloseClicked() { CloseZoomedPhotoPanel(); }

void PanelHandlerOptimizedScroller::LateUpdate() {
  if (!setUp_ || !panel) return;
  UpdateSnappedIndex(panel->rt.anchoredPosition.x);
  updateImagesForSnappedIndex();
}

void PanelHandlerOptimizedScroller::UpdateSnappedIndex(float posx) {
  if (DISPLAY_ITEM_WIDTH <= 0) return;
  // The nearest entry; an exact half goes to the even neighbour.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double nearest = std::nearbyint(-static_cast<double>(posx) / DISPLAY_ITEM_WIDTH);
  std::fesetround(saved);
  // The limits keep the cast within int32_t. At a width of 100, x = -250 gives 2.5 and so entry 2,
  // while x = -350 gives 3.5 and so entry 4.
  int32_t i = static_cast<int32_t>(std::fmax(-1e9, std::fmin(1e9, nearest)));
  if (i < 0) i = 0;
  // With no entries this ends at -1, and the update pass then hides the items.
  if (i > numberOfDataItems - 1) i = numberOfDataItems - 1;
  snappedIndex = i;
}

void PanelHandlerOptimizedScroller::displayImageForIndex(int32_t index) {
  PanelHandlerOptimizedDisplayItem* item = ItemFor(index);
  if (!item) return;
  item->ActivateLoadingMode();
  if (index < 0 || index >= numberOfDataItems || !dg) return;
  item->loadText(dg->getTextForIndex(this, index));
  item->onClickCallback = dg->getTapCallback(this, index);
  const std::string path = dg->getImagePathForIndex(this, index);
  if (!fetchPicture) return;
  fetchPicture(path, Bind(this, [index, path](PanelHandlerOptimizedScroller* self, SpritePtr picture) {
                 if (!picture) {
                   log::Debug("ERROR: couldnt load image for INDEX : {} and PATH : {}", index, path);
                   return;
                 }
                 // A picture that comes after its item was refilled for another entry is dropped.
                 const int32_t c = ((index % self->DISPLAY_ITEM_COUNT) + self->DISPLAY_ITEM_COUNT) %
                                   self->DISPLAY_ITEM_COUNT;
                 if (self->photoContainerIndexes[static_cast<size_t>(c)] != index) return;
                 self->displayItems[static_cast<size_t>(c)]->LoadImageTexture(picture);
               }));
}

void PanelHandlerOptimizedScroller::updateImagesForSnappedIndex() {
  // Runs over as many neighbouring entries as there are items, so an item is visited once: with 5
  // items and entry 7 snapped, entries 6 to 10 go to items 1, 2, 3, 4 and 0.
  for (int32_t i = -RESERVE_ITEM_COUNT; i <= DISPLAY_ITEM_COUNT - RESERVE_ITEM_COUNT - 1; ++i) {
    const int32_t d = snappedIndex + i;
    const int32_t c = ((i + DISPLAY_ITEM_COUNT + snappedIndex) % DISPLAY_ITEM_COUNT + DISPLAY_ITEM_COUNT) %
                      DISPLAY_ITEM_COUNT;
    PanelHandlerOptimizedDisplayItem* item = displayItems[static_cast<size_t>(c)];
    if (d < 0 || d >= numberOfDataItems) {
      // The slot keeps its number, so an item that comes back into range with the same entry is
      // shown again without a fetch.
      item->deactivate();
      continue;
    }
    if (photoContainerIndexes[static_cast<size_t>(c)] != d) {
      // Written before the refill because the picture may arrive during that call, and the
      // callback drops a picture whose slot holds another number.
      photoContainerIndexes[static_cast<size_t>(c)] = d;
      displayImageForIndex(d);
      Element* e = item->element();
      e->rt.anchoredPosition.x = static_cast<float>(d) * static_cast<float>(DISPLAY_ITEM_WIDTH);
    }
    item->activate();
  }
}

}  // namespace lv

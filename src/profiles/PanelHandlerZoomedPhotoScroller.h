// The photo viewer: a player's photos full size, one 400-unit page per photo, in a horizontal
// strip the player swipes. It snaps to whole pages, shows "page / count", and keeps a small
// fixed set of picture slots for the pages around the current one. A swipe of more than a
// quarter page turns the page: the distance dragged is counted a second time when the page is
// chosen, and the strip then glides to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/render/Sprite.h"

namespace lv {

class Element;
class ScrollRect;
class Text;

class PanelHandlerZoomedPhotoScrollerDelegate {
 public:
  virtual ~PanelHandlerZoomedPhotoScrollerDelegate() = default;
  virtual int32_t totalImageCount() = 0;
  virtual std::string getImagePathForIndex(int32_t index) = 0;
};

class PanelHandlerZoomedPhotoScroller : public Behaviour {
 public:
  static constexpr float kPageWidth = 400;
  using PictureCallback = std::function<void(SpritePtr)>;
  // The picture of an address (the picture service, wired by the scene). Unset: none.
  std::function<void(const std::string& url, PictureCallback)> fetchPicture;

  PanelHandlerZoomedPhotoScrollerDelegate* dg = nullptr;
  Element* root = nullptr;       // what is shown and hidden (null: this element)
  Element* panel = nullptr;      // the strip; its x scrolls the pages
  ScrollRect* scroll = nullptr;  // the strip's drag handling (its drags start and stop ours)
  // Page slots; each slot's first child holds the picture (an Image with an AspectRatioFitter).
  std::vector<Element*> profileZoomPhotoContainers;
  std::vector<int32_t> photoContainerIndexes;
  Text* textPhotoDetailIndex = nullptr;
  bool dragging = false;
  int32_t numberOfPhotos = 0;
  int32_t snappedIndex = 0;
  int32_t SCROLL_ITEM_COUNT = 0;
  float horizontalDragStart = 0;
  float horizontalDragAmount = 0;
  std::string spriteEmpty = "background";  // a page whose photo has not come

  void OpenZoomedPhotoPanel(int32_t index);
  void CloseZoomedPhotoPanel();
  void ButtonCloseClicked();
  void startDrag();
  void stopDrag();
  // One frame: choose the page, fill the slots, glide towards the page.
  void Step(float dt);
  void FillSlots();

 protected:
  void Update() override;

 private:
  void LoadPage(size_t slot, int32_t page);
};

// The viewer over `parent` (hidden until opened) with `slots` page slots. The owner sets `dg`
// and `fetchPicture`, then opens it with OpenZoomedPhotoPanel.
PanelHandlerZoomedPhotoScroller* BuildZoomedPhotoScroller(Element& parent, int slots = 5);

}  // namespace lv

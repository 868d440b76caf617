// A horizontal, swipeable strip of pictures with captions for any number of entries, kept with a
// handful of items: as the strip scrolls, the items that leave on one side are moved to the
// other and refilled with the next entries. The entries come from the owner through the
// delegate; pictures are asked for by address through the `fetchPicture` hook (the picture
// service, wired by the scene).
//
// Entry i lies at x = i * DISPLAY_ITEM_WIDTH in the content and is shown by item i mod
// DISPLAY_ITEM_COUNT; the content's x (<= 0) is the scroll position.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/render/Sprite.h"

namespace lv {

class AspectRatioFitter;
class Element;
class Image;
class PanelHandlerOptimizedScroller;
class Text;
namespace kit {
struct At;
}

class PanelHandlerOptimizedScrollerDelegate {
 public:
  virtual ~PanelHandlerOptimizedScrollerDelegate() = default;
  virtual int32_t totalImageCount(PanelHandlerOptimizedScroller* sender) = 0;
  virtual std::string getImagePathForIndex(PanelHandlerOptimizedScroller* sender, int32_t index) = 0;
  virtual std::string getTextForIndex(PanelHandlerOptimizedScroller* sender, int32_t index) = 0;
  // May be empty: a tap then does nothing.
  virtual std::function<void()> getTapCallback(PanelHandlerOptimizedScroller* sender, int32_t index) = 0;
};

// One item of the strip: a picture (with its aspect-ratio fitter), an optional caption, a
// turning "loading" image and a tap action.
class PanelHandlerOptimizedDisplayItem : public Behaviour {
 public:
  Image* image = nullptr;
  AspectRatioFitter* fitter = nullptr;
  Text* text = nullptr;  // may be absent
  Element* loadingImage = nullptr;
  std::function<void()> onClickCallback;

  virtual void deactivate();
  virtual void activate();
  virtual void ActivateLoadingMode();
  virtual void LoadImageTexture(const SpritePtr& texture);
  virtual void userTappedItem();
  virtual void loadText(const std::string& content);

 protected:
  // Shows the loading state, unless the strip filled the item before its first frame.
  void Start() override;

 private:
  bool prepared_ = false;
};

class PanelHandlerOptimizedScroller : public Behaviour {
 public:
  using PictureCallback = std::function<void(SpritePtr)>;
  // The picture of an address; the callback may run before the call returns. Unset: none.
  std::function<void(const std::string& url, PictureCallback)> fetchPicture;

  PanelHandlerOptimizedScrollerDelegate* dg = nullptr;
  Prefab itemTemplate;  // builds one item (its root carries a PanelHandlerOptimizedDisplayItem)
  PanelHandlerOptimizedDisplayItem* sampleDisplayItem = nullptr;  // the first item, made from the template
  Element* panel = nullptr;                                       // the scrolling content
  Element* strip = nullptr;  // what is shown and hidden (null: this element)
  std::vector<PanelHandlerOptimizedDisplayItem*> displayItems;
  std::vector<int32_t> photoContainerIndexes;
  int32_t numberOfDataItems = 0;
  int32_t snappedIndex = 0;
  int32_t DISPLAY_ITEM_COUNT = 0;
  int32_t DISPLAY_ITEM_WIDTH = 0;
  int32_t RESERVE_ITEM_COUNT = 1;
  float SCROLL_AREA_WIDTH = 0;

  // Makes the items (once; also run by the first opening when the strip never started).
  void Setup();
  void OpenZoomedPhotoPanel(int32_t index);
  void RefreshContent();
  void clearContent();
  void CloseZoomedPhotoPanel();
  void ButtonCloseClicked();
  void UpdateSnappedIndex(float posx);
  void displayImageForIndex(int32_t index);
  void updateImagesForSnappedIndex();
  bool isSetUp() const { return setUp_; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  PanelHandlerOptimizedDisplayItem* ItemFor(int32_t index) const;
  bool setUp_ = false;
};

// A strip `name` at `at` in `parent`: a horizontal clipping view whose items are `itemSize`
// units (a picture in a frame, with a caption under it when `captions`). The owner sets `dg`
// and `fetchPicture`, then opens it with OpenZoomedPhotoPanel.
PanelHandlerOptimizedScroller* BuildOptimizedScroller(Element& parent, std::string name, const kit::At& at,
                                                      Vec2 itemSize, bool captions = true);

}  // namespace lv

// The content of an opened present: a title and a row of items, each a text and a picture, and
// a button that confirms.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "screens/PanelHandler.h"

namespace lv {

class Image;
class Text;

class PanelHandlerOpenPresentPopup : public PanelHandler {
 public:
  static PanelHandlerOpenPresentPopup* Instance();

  Text* textFieldTitle = nullptr;
  std::vector<Text*> textPresents;    // one per slot
  std::vector<Image*> imagePresents;  // the same number
  std::function<void()> function;

  // Fills the first presentTexts.size() slots (sprite names in presentImages, same length) and
  // shows them; slots beyond keep their content and are hidden, items beyond the slots are left
  // out.
  void ShowPanel(const std::string& textTitle, const std::vector<std::string>& presentTexts,
                 const std::vector<std::string>& presentImages, std::function<void()> function);
  void ButtonClickPositive();
  void ButtonClickNegative();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool duplicate_ = false;
};

}  // namespace lv

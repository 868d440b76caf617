// The meanings of the words the previous move formed, as the server sent them with the board.
// Opened by a touch on a letter of that move.
#pragma once

#include <string>

#include "screens/PanelHandler.h"

namespace lv {

class CanvasGroup;
class Element;
class ScrollRect;
class Text;

class PanelHandlerDefinitionPopup : public PanelHandler {
 public:
  static PanelHandlerDefinitionPopup* Instance();

  Text* textFieldTitle = nullptr;  // rich text
  Text* textFieldBody = nullptr;   // rich text, inside scrollRect
  Text* textFieldOk = nullptr;
  ScrollRect* scrollRect = nullptr;

  void ShowPanel(const std::string& textTitle, const std::string& textBody, const std::string& textOk);
  void ButtonClickOk();
  void ScrollToTop();
  void ScrollToBottom();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
};

// Builds the popup under `parent` (hidden) and returns its controller.
PanelHandlerDefinitionPopup* BuildDefinitionPopup(Element& parent);

}  // namespace lv

// The confirmation before reporting or blocking another player: a title, the player's name and
// picture, what confirming does, and the confirming and cancel buttons. The caller says what
// confirming runs; the popup runs it and closes.
#pragma once

#include <functional>
#include <string>

#include "screens/PanelHandler.h"

namespace lv {

class Element;
class Image;
class Text;

class PanelHandlerReportBlockPopup : public PanelHandler {
 public:
  static PanelHandlerReportBlockPopup* Instance();

  // Wired by the layout.
  Text* textFieldTitle = nullptr;
  Text* textFieldName = nullptr;
  Text* textFieldInfo = nullptr;
  Text* textReport = nullptr;  // the confirming button's label
  Text* textCancel = nullptr;
  Image* profilePic = nullptr;  // filled by the caller

  std::function<void()> functionBlockReport;

  void ShowPanel(const std::string& title, const std::string& name, const std::string& info,
                 const std::string& report, const std::string& cancel, std::function<void()> function);
  // Runs the kept action, then closes (unless the action opened the popup anew).
  void ButtonClickBlockReport();
  void ButtonClickCancel();
  void ButtonClickClose();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool duplicate_ = false;
};

// Builds the popup under `parent` (hidden until shown).
PanelHandlerReportBlockPopup* BuildReportBlockPopup(Element& parent);

}  // namespace lv

#include "profiles/PanelHandlerReportBlockPopup.h"

#include <utility>

#include "core/Singleton.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"

namespace lv {

using kit::SetText;

namespace {}  // namespace

PanelHandlerReportBlockPopup* PanelHandlerReportBlockPopup::Instance() {
  return SingleInstance<PanelHandlerReportBlockPopup>::Get();
}

void PanelHandlerReportBlockPopup::Awake() {
  if (!SingleInstance<PanelHandlerReportBlockPopup>::Claim(this)) duplicate_ = true;
}

void PanelHandlerReportBlockPopup::OnDestroy() {
  if (!duplicate_) SingleInstance<PanelHandlerReportBlockPopup>::Release(this);
}

void PanelHandlerReportBlockPopup::Start() {
  PanelFader::Start();
  if (!fadeRequested()) HidePanel();
}

void PanelHandlerReportBlockPopup::ShowPanel(const std::string& title, const std::string& name,
                                             const std::string& info, const std::string& report,
                                             const std::string& cancel, std::function<void()> function) {
  SetText(textFieldTitle, title);
  SetText(textFieldName, name);
  SetText(textFieldInfo, info);
  SetText(textReport, report);
  SetText(textCancel, cancel);
  functionBlockReport = std::move(function);
  OpenFaded();
}

void PanelHandlerReportBlockPopup::ButtonClickBlockReport() {
  // Taken out first: the action may open the popup again with an action of its own.
  std::function<void()> action = std::move(functionBlockReport);
  functionBlockReport = nullptr;
  RunThenClose(std::move(action));
}

void PanelHandlerReportBlockPopup::ButtonClickCancel() {
  functionBlockReport = nullptr;
  FadeOutPanels();
}

void PanelHandlerReportBlockPopup::ButtonClickClose() { ButtonClickCancel(); }

}  // namespace lv

// The element trees of the three popups. Each builder adds a full-screen element named after
// the popup under `parent` and returns its controller:
//
//   PopupConfirm            the controller (full screen)
//     Panel                 panelBase: CanvasGroup + dimming image that blocks touches
//       Window              the card
//         Title, Body       texts
//         ButtonOk/Text     button and caption           (PopupConfirm)
//         ButtonPositive/Text, ButtonNegative/Text       (PanelHandlerYesNoPopup)
//         Logo, Info        turning logo and message     (PopupLoading)
#pragma once

namespace lv {

class Element;
class PanelHandlerYesNoPopup;
class PopupConfirm;
class PopupLoading;

PopupConfirm* BuildPopupConfirm(Element& parent);
PanelHandlerYesNoPopup* BuildYesNoPopup(Element& parent);
PopupLoading* BuildPopupLoading(Element& parent);
// All three, in front of what `parent` already holds: question, confirmation, loading.
void BuildPopups(Element& parent);

}  // namespace lv

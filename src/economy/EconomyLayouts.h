// The builders of the economy's popups and of the lobby's reward button; each returns the
// controller it made (the popups hidden until shown).
#pragma once

#include "platform/engine/Math.h"

namespace lv {

class ButtonRewardVideoHandler;
class Element;
class PanelHandlerFillEnergyPopup;
class PanelHandlerOpenPresentPopup;
class PanelHandlerSinglePurchasePopup;

PanelHandlerSinglePurchasePopup* BuildSinglePurchasePopup(Element& parent);
PanelHandlerFillEnergyPopup* BuildFillEnergyPopup(Element& parent);
PanelHandlerOpenPresentPopup* BuildOpenPresentPopup(Element& parent);
// The gift box centred at `position` in `parent`.
ButtonRewardVideoHandler* BuildRewardVideoButton(Element& parent, Vec2 position);

}  // namespace lv

// Base of PopupConfirm and PopupLoading: the same fields and fades as PanelHandler.
#pragma once

#include "screens/PanelHandler.h"

namespace lv {

class PopupBasic : public PanelFader {};

}  // namespace lv

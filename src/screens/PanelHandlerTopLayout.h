// The element tree of the top bar, anchored to the top of `parent` (kHeight units high):
//
//   PanelTop                 the bar (PanelHandlerTop)
//     Level/Text             level in a round badge
//     Experience/Text        experience ("MAX" from level 50)
//     Gold/Icon, Text        gold
//     Gem/Icon, Text         gems
//     Energy/Icon, Text      energy
//     Energy/Remaining       time to the next energy point ("MAX" when full)
#pragma once

namespace lv {

class Element;
class PanelHandlerTop;

namespace layout {
inline constexpr float kTopBarHeight = 104;
}

PanelHandlerTop* BuildPanelHandlerTop(Element& parent);

}  // namespace lv

// The top bar in a game: the same values and element names as the lobby's bar (PanelTop/Level,
// Experience, Gold, Gem, Energy with Remaining), on one low strip over the board.
#pragma once

namespace lv {

class Element;
class PanelHandlerTop;

namespace layout {
inline constexpr float kCompactTopBarHeight = 48;
}

PanelHandlerTop* BuildCompactTopBar(Element& parent);

}  // namespace lv

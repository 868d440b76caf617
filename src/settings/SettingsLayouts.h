// The builders of the settings popup and of the language selection; each returns the controller
// it made (hidden until shown).
#pragma once

namespace lv {

class Element;
class PanelHandlerLanguageSelect;
class PanelHandlerSettings;

PanelHandlerSettings* BuildPanelHandlerSettings(Element& parent);
PanelHandlerLanguageSelect* BuildPanelHandlerLanguageSelect(Element& parent);

}  // namespace lv

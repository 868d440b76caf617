// A fixed caption that follows the language: it shows the text of its key and writes it again
// whenever the player changes the language (ClientAction::LANGUAGE_CHANGED). For captions that
// a layout writes once (the bottom bar's); screens that fill their texts when they open need
// none.
#pragma once

#include <string>

#include "core/EventManager.h"
#include "platform/engine/Behaviour.h"

namespace lv {

class Text;

class LocalizedText : public Behaviour {
 public:
  // Adds one to the text's element (nothing for a null text) and writes the text at once.
  static LocalizedText* Attach(Text* text, std::string key);

  std::string key;
  Text* text = nullptr;

  void Refresh();

 protected:
  void Awake() override;

 private:
  Subscription languageChanged_;
};

}  // namespace lv

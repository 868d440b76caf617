// The language selection: one toggle per language the client has a word list for, exactly one
// on. One per scene (Instance()), on the screen base.
//
// Saving makes the chosen language current at once. When it differs from the one the popup
// opened with, the server is told ("LN_SL"); once it agreed, "lang" is stored and the lobby
// refreshes for the new language (word list, hot players, boards, letters, texts). A refusal
// is shown by the request layer: the language stays current for this run, unstored.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/Requester.h"
#include "platform/services/JsonUtil.h"
#include "screens/PanelHandler.h"

namespace lv {

class Text;
class Toggle;

class PanelHandlerLanguageSelect : public PanelHandler {
 public:
  static PanelHandlerLanguageSelect* Instance();

  struct Hooks {
    // Sends a request; unset: the request layer (SocketController::Request).
    Requester request;
    // The lobby's refresh for the new language (LanguageSettingsUpdated); unset: nothing.
    std::function<void()> languageSettingsUpdated;
    // The popup's sound as it opens (true) and closes (false); unset: silence.
    std::function<void(bool opening)> playSound;
  };
  static Hooks& hooks();

  // Elements and data, wired by the layout.
  Text* titleLanguageSelect = nullptr;
  Text* textSave = nullptr;
  std::vector<Toggle*> toggles;
  std::vector<std::string> allLangs;  // same order as toggles

  std::string prevLang;  // the language when the popup opened

  void ShowPanel();
  void SetPanel();
  void SaveSettings();
  void ButtonClickClose();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetLabels();
  void Close();
  static void OnLanguageSelected(const std::string& lang, const Json& reply);
};

}  // namespace lv

/*
 * Shows the current language as the toggle that is on and makes the player's pick the new current
 * language. Each opening notes the language in force in prevLang, then sets the toggles from
 * GlobalData::currentLanguage. Saving reads the toggles back by index into allLangs, which is why
 * the two lists must keep the same order. A pick that differs from prevLang goes to the server,
 * and the stored preference and the refresh hook wait for the reply. The popup itself does not
 * wait: saving and closing both end in Close().
 */
#include "settings/PanelHandlerLanguageSelect.h"

#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "net/ServerRequest.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace lv {

PanelHandlerLanguageSelect* PanelHandlerLanguageSelect::Instance() {
  return SingleInstance<PanelHandlerLanguageSelect>::Get();
}

PanelHandlerLanguageSelect::Hooks& PanelHandlerLanguageSelect::hooks() {
  static Hooks h;
  return h;
}

void PanelHandlerLanguageSelect::Awake() { SingleInstance<PanelHandlerLanguageSelect>::Claim(this); }

void PanelHandlerLanguageSelect::OnDestroy() { SingleInstance<PanelHandlerLanguageSelect>::Release(this); }

void PanelHandlerLanguageSelect::Start() {
  PanelHandler::Start();
  // A caller may have opened the popup before its first frame; hiding it regardless would undo
  // that.
  if (!fadeRequested()) HidePanel();
  SetPanel();
  SetLabels();
}

void PanelHandlerLanguageSelect::SetLabels() {
  if (titleLanguageSelect) titleLanguageSelect->text = Localization::LANGUAGE_SELECT();
  if (textSave) textSave->text = Localization::SAVE();
}

void PanelHandlerLanguageSelect::SetPanel() {
  // Off first, then the current one on: a group never sees two on at once.
  for (Toggle* t : toggles)
    if (t) t->SetIsOnWithoutNotify(false);
  // Stops at the shorter list. A current language that is missing from allLangs matches no entry
  // and turns nothing on.
  for (size_t i = 0; i < toggles.size() && i < allLangs.size(); ++i)
    if (toggles[i] && allLangs[i] == GlobalData::currentLanguage) toggles[i]->SetIsOnWithoutNotify(true);
}

void PanelHandlerLanguageSelect::ShowPanel() {
  prevLang = GlobalData::currentLanguage;
  SetLabels();
  if (!isShown() && hooks().playSound) hooks().playSound(true);
  OpenFaded();
  SetPanel();
}

void PanelHandlerLanguageSelect::SaveSettings() {
  std::string chosen;
  for (size_t i = 0; i < toggles.size() && i < allLangs.size(); ++i) {
    if (toggles[i] && toggles[i]->isOn()) {
      chosen = allLangs[i];
      break;
    }
  }
  // With none on (the group keeps one on, so only a broken layout) nothing changes.
  if (!chosen.empty()) {
    GlobalData::currentLanguage = chosen;
    // Opened with "en", a pick of "tr" is sent; "en" picked again only closes the popup.
    if (chosen != prevLang) {
      // The answer counts even when the popup is gone by then (the player went on to a board).
      auto done = [chosen](const Json& reply) { OnLanguageSelected(chosen, reply); };
      Json data{{"lang", chosen}};
      SendRequest(hooks().request, ServerRequest::LANGUAGE_SELECT().Value, std::move(data), std::move(done));
    }
  }
  Close();
}

void PanelHandlerLanguageSelect::OnLanguageSelected(const std::string& lang, const Json& reply) {
  log::Debug("RequestLanguageUpdate data: {}", json::ForLog{reply});
  // Stored and saved before the hook runs, so a refresh that reads the preference finds the new
  // language.
  Prefs().SetString("lang", lang);
  Prefs().Save();
  if (hooks().languageSettingsUpdated) hooks().languageSettingsUpdated();
}

void PanelHandlerLanguageSelect::ButtonClickClose() { Close(); }

void PanelHandlerLanguageSelect::Close() {
  if (isShown() && hooks().playSound) hooks().playSound(false);
  FadeOutPanels();
}

}  // namespace lv

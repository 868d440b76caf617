/*
 * Carries the bio from the player record through an edit and back. Opening copies the record's
 * text into temporaryBio, the end of an edit puts the cut input there, and saving compares that
 * copy with the record to decide whether anything must be sent. The input field's events drive the
 * count and EndInput, and they are connected in Start. Save, logout and close all go through
 * Close(), which plays the sound and starts the fade.
 */
#include "settings/PanelHandlerSettings.h"

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "net/ServerRequest.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/services/Log.h"
#include "platform/services/Utf8.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace lv {

PanelHandlerSettings* PanelHandlerSettings::Instance() { return SingleInstance<PanelHandlerSettings>::Get(); }

PanelHandlerSettings::Hooks& PanelHandlerSettings::hooks() {
  static Hooks h;
  return h;
}

void PanelHandlerSettings::Awake() { SingleInstance<PanelHandlerSettings>::Claim(this); }

void PanelHandlerSettings::OnDestroy() { SingleInstance<PanelHandlerSettings>::Release(this); }

std::string PanelHandlerSettings::RemainingText(const std::string& text) {
  // Signed 64-bit on both sides, so a text over the limit gives a negative number instead of
  // wrapping: 103 characters against a limit of 100 would read "-3".
  const int64_t left = static_cast<int64_t>(Constants::biolenght) - static_cast<int64_t>(Utf8CharCount(text));
  return std::to_string(left) + " " + Localization::REMAINING();
}

std::string PanelHandlerSettings::CutToLimit(const std::string& text) {
  const size_t limit = Constants::biolenght > 0 ? static_cast<size_t>(Constants::biolenght) : 0;
  size_t pos = 0;
  // n counts characters while pos counts bytes, so the cut falls between characters: with a limit
  // of 2, "aéb" is cut at byte 3, behind the two bytes of "é". A shorter text ends the loop
  // through the test of pos.
  for (size_t n = 0; n < limit && pos < text.size(); ++n) pos += Utf8CharLength(text, pos);
  return text.substr(0, pos);
}

std::string PanelHandlerSettings::RecordBio() const {
  GlobalData* gd = GlobalData::Instance();
  // Without a global state or a player the bio reads as empty, so the callers need no test of
  // their own.
  return gd && gd->player ? gd->player->bio : std::string();
}

void PanelHandlerSettings::SetLabels() {
  if (textSettingsTitle) textSettingsTitle->text = Localization::SETTINGS();
  if (textSave) textSave->text = Localization::SAVE();
  if (textLogout) textLogout->text = Localization::LOGOUT();
  if (textBio) textBio->text = Localization::BIO();
}

void PanelHandlerSettings::WriteRemaining(const std::string& text) {
  if (textRemainingLetters) textRemainingLetters->text = RemainingText(text);
}

void PanelHandlerSettings::Start() {
  PanelHandler::Start();
  if (!fadeRequested()) HidePanel();  // not when a caller opened it before its first frame
  if (textField) textField->element()->SetActive(true);
  if (inputField) {
    inputField->element()->SetActive(false);
    WriteRemaining(inputField->text());
    inputField->onValueChanged.AddListener(
        BindAlive(this, [this](const std::string& t) { WriteRemaining(t); }));
    inputField->onEndEdit.AddListener(BindAlive(this, [this](const std::string&) { EndInput(); }));
  }
  SetLabels();
}

void PanelHandlerSettings::ShowPanel() {
  temporaryBio = RecordBio();
  WriteRemaining(temporaryBio);
  SetLabels();
  if (textField) {
    textField->element()->SetActive(true);
    textField->text = temporaryBio;
  }
  if (inputField) inputField->element()->SetActive(false);
  // Asked before OpenFaded, so a popup that is already up does not sound a second time.
  if (!isShown() && hooks().playSound) hooks().playSound(true);
  OpenFaded();
}

void PanelHandlerSettings::ButtonClick_Edit() {
  if (!inputField) return;
  inputField->element()->SetActive(true);
  // The edit starts from the record, as the popup shows it when it opens.
  inputField->setText(RecordBio());
  inputField->ActivateInputField();
}

void PanelHandlerSettings::EndInput() {
  if (!inputField) return;
  const std::string cut = CutToLimit(inputField->text());
  if (cut != inputField->text()) inputField->SetTextWithoutNotify(cut);
  WriteRemaining(cut);
  if (textField) {
    textField->text = cut;
    textField->element()->SetActive(true);
  }
  // Only the working copy changes here; the record keeps the old bio until a save.
  temporaryBio = cut;
  inputField->element()->SetActive(false);
}

void PanelHandlerSettings::SaveSettings() {
  // An edit still open counts as ended.
  if (inputField && inputField->isFocused()) inputField->DeactivateInputField();
  // Compared after the edit has ended, because EndInput is what moves the typed text into
  // temporaryBio.
  if (temporaryBio == RecordBio()) {
    // Nothing changed: nothing to send.
  } else if (hooks().saveProfileText) {
    hooks().saveProfileText(temporaryBio);
  } else {
    // The reply needs its own copy: another opening may overwrite temporaryBio before it arrives.
    const std::string bio = temporaryBio;
    auto done = [bio](const Json& reply) {
      log::Debug("RequestPlayerBioUpdate data: {}", json::ForLog{reply});
      // Looked up when the reply comes, since the player may be gone by then.
      if (GlobalData* gd = GlobalData::Instance(); gd && gd->player) gd->player->bio = bio;
    };
    Json data{{"bio", bio}};
    SendRequest(hooks().request, ServerRequest::PLAYER_BIO_UPDATE().Value, std::move(data), std::move(done));
  }
  Close();
}

void PanelHandlerSettings::ButtonClickLogout() {
  Close();
  if (hooks().signOut) hooks().signOut();
}

void PanelHandlerSettings::ButtonClickClose() {
  // The next opening starts from the record again.
  if (inputField && inputField->isFocused()) inputField->CancelEdit();
  Close();
}

void PanelHandlerSettings::Close() {
  // Asked before the fade starts; closing a popup that is not up stays silent.
  if (isShown() && hooks().playSound) hooks().playSound(false);
  FadeOutPanels();
}

}  // namespace lv

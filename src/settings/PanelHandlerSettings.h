// The settings popup: the player's "About me" text (the bio), edited and saved, and signing out.
// One per scene (Instance()), on the screen base: it fades in and out.
//
// The bio shows in textField; a tap on it (ButtonClick_Edit) swaps it for inputField. Every
// change rewrites the characters left; when the edit ends the text is cut to biolenght
// characters and kept in temporaryBio. Save hands the new text to the profile's save when it
// differs from the record's (see Hooks::saveProfileText); the popup closes at once.
// Closing drops an edit that was not saved.
#pragma once

#include <functional>
#include <string>

#include "net/Requester.h"
#include "platform/services/JsonUtil.h"
#include "screens/PanelHandler.h"

namespace lv {

class InputField;
class Text;

class PanelHandlerSettings : public PanelHandler {
 public:
  static PanelHandlerSettings* Instance();

  // The seams to code owned elsewhere. Unset, each falls back to what is noted.
  struct Hooks {
    // Sends a request; unset: the request layer (SocketController::Request).
    Requester request;
    // The changed profile text saved, as the own profile saves it; unset: sent here ("PB_UP") and
    // taken into the player record once the server agreed.
    std::function<void(const std::string& text)> saveProfileText;
    // Signing out: the stored sign-in forgotten, the state cleared, back to "Login"; unset: nothing.
    std::function<void()> signOut;
    // The popup's sound as it opens (true) and closes (false); unset: silence.
    std::function<void(bool opening)> playSound;
  };
  static Hooks& hooks();

  // Elements, wired by the layout.
  Text* textField = nullptr;  // the bio while it is not being edited
  InputField* inputField = nullptr;
  Text* textRemainingLetters = nullptr;
  Text* textSettingsTitle = nullptr;
  Text* textSave = nullptr;
  Text* textLogout = nullptr;
  Text* textBio = nullptr;  // the caption above the bio

  std::string temporaryBio;  // the bio as edited, not yet saved

  void ShowPanel();
  void ButtonClick_Edit();
  void EndInput();
  void SaveSettings();
  void ButtonClickLogout();
  void ButtonClickClose();

  // `biolenght` minus the characters of `text`, a blank and the text of REMAINING.
  static std::string RemainingText(const std::string& text);
  // The first biolenght characters of `text`.
  static std::string CutToLimit(const std::string& text);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetLabels();
  void WriteRemaining(const std::string& text);
  std::string RecordBio() const;
  void Close();
};

}  // namespace lv

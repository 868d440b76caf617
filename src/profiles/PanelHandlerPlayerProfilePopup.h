// The own profile: the signed-in player's large picture, name, level, age and place, the
// "About me" text edited within its length limit and saved, the photos (a tap removes one) and
// liked pages in two recycling strips, the import from the social network, and signing out.
//
// The content is asked for on the first opening only; later openings show what was loaded
// then, with the changes made here since (a photo removed, the text saved, an import).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "net/Requester.h"
#include "platform/services/JsonUtil.h"
#include "screens/PanelHandler.h"
#include "screens/PanelHandlerOptimizedScroller.h"
#include "screens/Popups.h"

namespace lv {

class Image;
class InputField;
class Text;

class PanelHandlerPlayerProfilePopup : public PanelHandler, public PanelHandlerOptimizedScrollerDelegate {
 public:
  using Json = nlohmann::ordered_json;
  using Reply = std::function<void(const Json& reply)>;
  using Error = std::function<void(const std::string& error)>;

  static PanelHandlerPlayerProfilePopup* Instance();

  // How an import from the social network ended (see FBHandler::Outcome).
  enum class ImportOutcome { Done, Cancelled, Failed, Refused };
  using ImportEnded = std::function<void(ImportOutcome)>;

  // Collaborators, wired by the scene. Unset, each falls back to what is noted.
  struct Hooks {
    Requester request;  // unset: the request layer
    Popups popups;      // confirmations and the loading popup
    // The player's large picture into an image; unset: nothing.
    std::function<void(Image*, const std::string& fbid, const std::string& pid)> loadLargePhoto;
    // The two imports; `done` runs once the record holds the new content. Unset: the import
    // says it could not run.
    std::function<void(std::function<void()> done, ImportEnded ended)> importPhotos;
    std::function<void(std::function<void()> done, ImportEnded ended)> importLikes;
    // Signing out: the state and the stored sign-in forgotten, back to "Login". Unset: nothing.
    std::function<void()> signOut;
  };
  static Hooks& hooks();

  // Wired by the layout.
  Text* textProfileTitle = nullptr;
  Text* textProfileSubtitle = nullptr;
  Image* imagePlayerBig = nullptr;
  Image* imagePlayerBigBack = nullptr;
  Text* buttonImpotFromFacebookText = nullptr;
  Text* textBio = nullptr;
  InputField* inputPlayerBio = nullptr;
  Text* textRemainingLetterCount = nullptr;
  Text* textName = nullptr;
  Text* textLevel = nullptr;
  Text* textLocation = nullptr;
  Text* textAge = nullptr;
  PanelHandlerOptimizedScroller* otherPhotosOptimizedScroller = nullptr;
  PanelHandlerOptimizedScroller* likesOptimizedScroller = nullptr;
  Text* buttonSaveText = nullptr;
  Text* buttonLogoutText = nullptr;
  // Said in the strips when the profile has no photos or no liked pages (a guest's).
  Text* textNoPhotos = nullptr;
  Text* textNoLikes = nullptr;

  std::string temporaryBio;
  bool isPlayerProfileInitializedOnce = false;

  void ShowPanel();
  void SaveProfile();
  // Sends a changed profile text ("PB_UP"); the record takes it once the server agreed, and a
  // refusal puts the text that stands back into the field. Also the settings popup's save.
  void SaveProfileText(const std::string& text);
  void LogoutButtonClicked();
  void ImportDataFromFacebook();
  void EndInput();
  void ButtonCloseClick();

  // `biolenght` minus the characters of `text`, a blank and the text of REMAINING.
  static std::string RemainingText(const std::string& text);
  // The first `biolenght` characters of `text` (characters, not bytes).
  static std::string CutToLimit(const std::string& text);
  // The warning after an import that left more photos than the profile shows; empty when none.
  static std::string TooManyPhotosText(int32_t photoCount);

  int32_t totalImageCount(PanelHandlerOptimizedScroller* sender) override;
  std::string getImagePathForIndex(PanelHandlerOptimizedScroller* sender, int32_t index) override;
  std::string getTextForIndex(PanelHandlerOptimizedScroller* sender, int32_t index) override;
  std::function<void()> getTapCallback(PanelHandlerOptimizedScroller* sender, int32_t index) override;

  bool importRunning() const { return importsRunning_ > 0; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Send(const std::string& code, Json data, Reply reply, Error error = {});
  void OnPlayerData(const Json& reply);
  void RemovePhoto(const std::string& photoid);
  void ReloadStrip(PanelHandlerOptimizedScroller* strip);
  void ShowEmptyStrips();
  void ImportEndedWith(ImportOutcome outcome);
  void SetLabels();

  bool listening_ = false;
  int importsRunning_ = 0;
  bool importWarned_ = false;  // one message for the two imports of one press
  bool duplicate_ = false;
};

// Builds the popup under `parent` (hidden until shown).
PanelHandlerPlayerProfilePopup* BuildPlayerProfilePopup(Element& parent);

}  // namespace lv

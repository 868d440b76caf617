// The player's presents in the lobby: asked for when the lobby starts with a signed-in player and
// shown one after another in the present popup. Confirming opens a present ("OP_PR"), whose
// content the server pays; closing the popup leaves the others for the next visit of the lobby.
// A present the server refuses, or whose answer is lost, lets the next one show.
#pragma once

#include <string>
#include <vector>

#include "net/Requester.h"
#include "platform/engine/Behaviour.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class PresentsController : public Behaviour {
 public:
  using Json = nlohmann::ordered_json;

  // What the scene that builds the controller gives it.
  struct Hooks {
    Requester request;  // unset: the request layer
  };
  static Hooks& hooks();

  // "G_PRS" with the time in whole seconds and "count" "20"; the reply's presents are shown.
  void GetPresents();
  // The next present in the popup (nothing when none is left or the scene has no popup).
  void ShowNext();
  void OpenPresent(const std::string& presentId);

  // The popup's texts and pictures for a present's items (gold and gems).
  static void Describe(const Json& present, std::vector<std::string>& texts,
                       std::vector<std::string>& images);

 protected:
  void Start() override;

 private:
  std::vector<Json> presents_;
};

}  // namespace lv

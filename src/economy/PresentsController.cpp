#include "economy/PresentsController.h"

#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Utility.h"
#include "economy/PanelHandlerOpenPresentPopup.h"
#include "net/ServerRequest.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"

namespace lv {

PresentsController::Hooks& PresentsController::hooks() {
  static Hooks wired;
  return wired;
}

void PresentsController::Start() {
  GlobalData* g = GlobalData::Instance();
  if (g && g->isLoggedIn()) GetPresents();
}

void PresentsController::GetPresents() {
  const Json data{{"timestamp", std::to_string(Utility::GetTimestamp())}, {"count", "20"}};
  SendRequest(hooks().request, ServerRequest::GET_PRESENTS(), data,
              BindAlive(this, [this](const Json& reply) {
                if (log::Enabled()) log::Line("GetPresentsResponse data:" + json::Dump(reply));
                presents_.clear();
                const Json* list = json::FindPath(reply, {"data", "presents"});
                if (list && list->is_array()) {
                  for (const Json& p : *list) {
                    if (p.is_object() && json::Find(p, "_id") && (*json::Find(p, "_id")).is_string())
                      presents_.push_back(p);
                  }
                }
                ShowNext();
              }));
}

void PresentsController::Describe(const Json& present, std::vector<std::string>& texts,
                                  std::vector<std::string>& images) {
  const Json* items = json::Find(present, "items");
  if (!items || !items->is_array()) return;
  for (const Json& item : *items) {
    if (!item.is_object()) continue;
    const std::string type = json::GetString(item, "type");
    const std::string amount = std::to_string(json::GetInt(item, "amount", 0));
    if (type == "gold") {
      texts.push_back(amount + " " + Localization::GOLD_SHOP_TITLE());
      images.push_back("icon_gold");
    } else if (type == "gem") {
      texts.push_back(amount + " " + Localization::CRYSTAL_SHOP_NAME());
      images.push_back("icon_gem");
    }
  }
}

void PresentsController::ShowNext() {
  PanelHandlerOpenPresentPopup* popup = PanelHandlerOpenPresentPopup::Instance();
  if (presents_.empty() || !popup) return;
  const Json present = presents_.front();
  presents_.erase(presents_.begin());
  std::vector<std::string> texts, images;
  Describe(present, texts, images);
  const std::string id = json::GetString(present, "_id");
  popup->ShowPanel(json::GetString(present, "title"), texts, images,
                   BindAlive(this, [this, id] { OpenPresent(id); }));
}

void PresentsController::OpenPresent(const std::string& presentId) {
  SendRequest(hooks().request, ServerRequest::OPEN_PRESENT(), Json{{"presentid", presentId}},
              BindAlive(this,
                        [this](const Json& reply) {
                          if (log::Enabled()) log::Line("OpenPresentResponse data:" + json::Dump(reply));
                          // The request layer has taken the new balances from data.player.
                          EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
                          ShowNext();
                        }),
              // A refused present (its error was shown and confirmed) or an answer lost with the
              // connection (the resync brings the balances) must not hold back the others.
              BindAlive(this, [this](const std::string&) { ShowNext(); }),
              BindAlive(this, [this] { ShowNext(); }));
}

}  // namespace lv

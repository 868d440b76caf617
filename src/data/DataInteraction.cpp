#include "data/DataInteraction.h"

namespace lv {

bool MayRequestInteraction(const Json* interaction) {
  if (interaction == nullptr || !interaction->is_object()) return false;
  return !json::GetBool(*interaction, "active", true) && !json::GetBool(*interaction, "request", true);
}

}  // namespace lv

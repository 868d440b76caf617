// What the server says about the signed-in player and another one, per kind of request
// ("friend" or "duel" of "CH_UI" and "G_OPI"): "active" (already friends, a duel running) and
// "request" (one is pending).
#pragma once

#include "platform/services/JsonUtil.h"

namespace lv {

// A friendship or duel request may be offered only when the server says that nothing is
// shared and nothing is pending: "active" and "request" both false. A field that is missing
// or unreadable counts as true, so that a request is never offered on a reply that does not
// say it may be sent (the server would refuse it after the price is shown).
bool MayRequestInteraction(const Json* interaction);

}  // namespace lv

// How a screen sends a request and hears its reply: through a Requester. The scene that
// assembles the screen gives it the request layer (RequestLayer()); a test gives it a recorder.
// Replies and errors arrive on the main thread, as the request layer delivers them.
#pragma once

#include <functional>
#include <string>

#include "platform/services/JsonUtil.h"

namespace lv {

using RequestJson = Json;
using RequestReply = std::function<void(const RequestJson& reply)>;
using RequestError = std::function<void(const std::string& error)>;
// Runs instead of the reply when the server took the request and its answer was lost with the
// connection (see SocketController::Request).
using RequestLost = std::function<void()>;
using Requester = std::function<void(const std::string& code, RequestJson data, RequestReply reply,
                                     RequestError error, RequestLost lost)>;

// The request layer (SocketController::Request) as a Requester.
Requester RequestLayer();

// Sends through `via`; an unset Requester is the request layer.
void SendRequest(const Requester& via, const std::string& code, RequestJson data, RequestReply reply,
                 RequestError error = {}, RequestLost lost = {});

}  // namespace lv

/*
 * Hands a screen's request to SocketController::Request unchanged, either inside a Requester that
 * can be stored and passed around or directly when the caller has none.
 */
#include "net/Requester.h"

#include <utility>

#include "net/SocketController.h"

namespace lv {

Requester RequestLayer() {
  return [](const std::string& code, RequestJson data, RequestReply reply, RequestError error,
            RequestLost lost) {
    SocketController::Request(code, std::move(data), std::move(reply), std::move(error), std::move(lost));
  };
}

void SendRequest(const Requester& via, const std::string& code, RequestJson data, RequestReply reply,
                 RequestError error, RequestLost lost) {
  // Calling an empty std::function throws, so an unset Requester is caught here.
  if (via) {
    via(code, std::move(data), std::move(reply), std::move(error), std::move(lost));
  } else {
    SocketController::Request(code, std::move(data), std::move(reply), std::move(error), std::move(lost));
  }
}

}  // namespace lv

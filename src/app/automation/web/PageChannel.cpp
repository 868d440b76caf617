// The automation door of the page: window.lettrovexAutomation(line) (web/lettrovex.js) hands
// one command line to lettrovex_automation_line, and the answer goes back to the page in
// order, one per command, where it settles that call's Promise.
#include <emscripten/emscripten.h>

#include <deque>
#include <memory>
#include <string>

#include "app/automation/Automation.h"
#include "platform/engine/MainThread.h"

namespace lv::automation {
namespace {

struct PageLines {
  std::deque<std::string> lines;
};

std::shared_ptr<PageLines>& Lines() {
  static auto lines = std::make_shared<PageLines>();
  return lines;
}

class PageChannelImpl : public Channel {
 public:
  bool next(std::string* line, bool* eof) override {
    *eof = false;  // the page may always send more
    auto& lines = Lines()->lines;
    if (lines.empty()) return false;
    *line = std::move(lines.front());
    lines.pop_front();
    return true;
  }
  void answer(const std::string& json) override {
    // clang-format off
    EM_ASM({ if (Module.lettrovexAnswer) Module.lettrovexAnswer(UTF8ToString($0)); }, json.c_str());
    // clang-format on
  }
};

}  // namespace

std::unique_ptr<Channel> PageChannel() { return std::make_unique<PageChannelImpl>(); }

}  // namespace lv::automation

// Called by the page (on its main thread) with one command line.
extern "C" EMSCRIPTEN_KEEPALIVE void lettrovex_automation_line(const char* line) {
  // Through the main-thread queue, so that the frame loop runs the command at once.
  lv::RunOnMainThread([line = std::string(line)] { lv::automation::Lines()->lines.push_back(line); });
}

#include "app/automation/Automation.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "app/automation/Commands.h"
#include "core/GlobalData.h"
#include "data/DataPlayer.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Button.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/services/Console.h"
#include "platform/services/Utf8.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace lv::automation {

namespace {

constexpr const char* kDriverName = "Automation";

std::map<std::string, std::function<Json()>>& Providers() {
  static std::map<std::string, std::function<Json()>> p;
  return p;
}

std::vector<std::string>& ProviderOrder() {
  static std::vector<std::string> order;
  return order;
}

std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// "Name[2]" -> ("Name", 2); "Name" -> ("Name", 0).
std::pair<std::string, int> SplitIndex(const std::string& seg) {
  if (seg.size() >= 3 && seg.back() == ']') {
    const size_t open = seg.rfind('[');
    if (open != std::string::npos && open > 0) {
      const std::string digits = seg.substr(open + 1, seg.size() - open - 2);
      if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 7)
        return {seg.substr(0, open), std::stoi(digits)};
    }
  }
  return {seg, 0};
}

Element* ChildByName(const Element& parent, const std::string& name, int index) {
  int seen = 0;
  for (size_t i = 0; i < parent.childCount(); ++i) {
    Element* c = parent.child(i);
    if (c->name() == name && !c->destroying()) {
      if (seen == index) return c;
      ++seen;
    }
  }
  return nullptr;
}

Element* Walk(Element* from, const std::vector<std::string>& segs, size_t start) {
  Element* e = from;
  for (size_t i = start; e && i < segs.size(); ++i) {
    auto [name, index] = SplitIndex(segs[i]);
    e = ChildByName(*e, name, index);
  }
  return e;
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> segs;
  std::string cur;
  for (char c : path) {
    if (c == '/') {
      if (!cur.empty()) segs.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) segs.push_back(cur);
  return segs;
}

// Interactable state of the element's control, when it has one.
bool ControlState(const Element& e, bool* interactable) {
  if (auto* b = e.get<Button>()) {
    *interactable = b->IsInteractable();
    return true;
  }
  if (auto* t = e.get<Toggle>()) {
    *interactable = t->IsInteractable();
    return true;
  }
  if (auto* f = e.get<InputField>()) {
    *interactable = f->interactable && f->isActiveAndEnabled() && e.groupsInteractable();
    return true;
  }
  return false;
}

bool IsDriver(const Element& e) {
  Engine* engine = Engine::current();
  return engine && e.parent() == engine->persistentRoot() && e.name() == kDriverName;
}

// The reader thread hands every line to the main thread through the main-thread queue, like
// every other thread of the client; the lines and the end of input are then only touched on the
// main thread.
class StdioChannelImpl : public Channel {
 public:
  StdioChannelImpl() {
    console::ReserveStandardOutput();  // before anything else may print
    std::thread([state = state_] {
      std::string line;
      while (std::getline(std::cin, line)) {
        RunOnMainThread(
            [state, line = std::move(line)]() mutable { state->lines.push_back(std::move(line)); });
      }
      RunOnMainThread([state] { state->eof = true; });
    }).detach();
  }
  bool next(std::string* line, bool* eof) override {
    if (!state_->lines.empty()) {
      *line = std::move(state_->lines.front());
      state_->lines.pop_front();
      return true;
    }
    *eof = state_->eof;
    return false;
  }
  void answer(const std::string& json) override { console::ProtocolLine(json); }

 private:
  struct State {
    std::deque<std::string> lines;
    bool eof = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

class ScriptChannelImpl : public Channel {
 public:
  ScriptChannelImpl(std::vector<std::string> lines) : lines_(std::move(lines)) {
    console::ReserveStandardOutput();
  }
  bool next(std::string* line, bool* eof) override {
    if (read_ < lines_.size()) {
      *line = lines_[read_++];
      return true;
    }
    *eof = true;
    return false;
  }
  void answer(const std::string& json) override { console::ProtocolLine(json); }

 private:
  std::vector<std::string> lines_;
  size_t read_ = 0;
};

// The driver: reads commands and runs them one after another, over as many frames as each needs.
class Driver : public Behaviour {
 public:
  std::shared_ptr<Channel> channel;
  bool quitAtEnd = true;

  void Start() override { StartCoroutine(Run()); }

 private:
  CommandTable commands_;

  CoroutineTask Run() {
    while (true) {
      std::string line;
      bool eof = false;
      // Commands that need no frame run back to back; otherwise wait for the next line (the
      // standard input reader wakes the frame loop for it).
      if (!channel->next(&line, &eof) && !eof)
        co_await Wait::UntilWoken([&] { return channel->next(&line, &eof) || eof; });
      if (line.empty() && eof) break;
      const size_t first = line.find_first_not_of(" \t\r");
      if (first == std::string::npos || line[first] == '#') continue;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Json answer;
      bool quit = false;
      co_await Execute(SplitCommand(line), &answer, &quit);
      channel->answer(Dump(answer));
      if (quit) {
        Application::Quit(0);
        co_return;
      }
    }
    if (quitAtEnd) Application::Quit(0);
  }

  CoroutineTask Execute(std::vector<std::string> args, Json* out, bool* quit) {
    Call call{*Engine::current(), std::move(args), Json()};
    const std::string name = call.args.empty() ? "" : call.args[0];
    const auto& commands = CommandTable::Commands();
    auto command = commands.find(name);
    if (command == commands.end()) {
      *out = Fail("unknown command: " + name);
      co_return;
    }
    co_await (commands_.*(command->second))(call);
    *out = std::move(call.answer);
    *quit = call.quit;
  }
};

}  // namespace

std::string TextOf(const Element& e) {
  if (auto* f = e.get<InputField>()) return f->text();
  if (auto* t = e.get<Text>()) return t->text;
  return {};
}

bool HasText(const Element& e) { return e.get<InputField>() || e.get<Text>(); }

void RegisterState(const std::string& key, std::function<Json()> provider) {
  if (!Providers().count(key)) ProviderOrder().push_back(key);
  Providers()[key] = std::move(provider);
}

Json CollectState() {
  Json state = Json::object();
  state["scene"] = SceneManager::GetActiveSceneName();
  state["language"] = GlobalData::currentLanguage;
  // Read only: asking for the state makes nothing that is not there yet.
  Json player = nullptr;
  if (GlobalData* g = GlobalData::Instance(); g && g->player) {
    const DataPlayer& p = *g->player;
    player = Json{{"pid", p.pid ? Json(*p.pid) : Json(nullptr)},
                  {"name", p.pn},
                  {"level", p.level},
                  {"gold", p.gold},
                  {"gem", p.gem},
                  {"energy", p.energy},
                  {"recycle", p.recycle},
                  {"letters", p.letters}};
  }
  state["player"] = std::move(player);
  state["counts"] = Json{{"countDuelInviteRequests", GlobalData::countDuelInviteRequests},
                         {"countFriendshipInviteRequests", GlobalData::countFriendshipInviteRequests},
                         {"countUnreadMessages", GlobalData::countUnreadMessages}};
  for (const auto& key : ProviderOrder()) {
    try {
      state[key] = Providers()[key]();
    } catch (const std::exception& e) {
      state[key] = Json{{"error", e.what()}};
    }
  }
  return state;
}

std::vector<std::string> SplitCommand(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, have = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        cur += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      quoted = true;
      have = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (have || !cur.empty()) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
    }
  }
  if (have || !cur.empty()) out.push_back(cur);
  return out;
}

Element* Resolve(const std::string& path) {
  Engine* engine = Engine::current();
  if (!engine) return nullptr;
  const std::vector<std::string> segs = SplitPath(path);
  Element* scene = engine->sceneRoot();
  Element* survivors = engine->persistentRoot();
  if (segs.empty()) return scene;
  if (survivors && segs[0] == survivors->name()) return Walk(survivors, segs, 1);
  if (Element* e = Walk(scene, segs, 0)) return e;
  // The scene's own name may lead the path.
  if (scene && segs[0] == scene->name() && !scene->name().empty())
    if (Element* e = Walk(scene, segs, 1)) return e;
  return survivors ? Walk(survivors, segs, 0) : nullptr;
}

std::string PathOf(const Element& e) {
  Engine* engine = Engine::current();
  std::vector<std::string> segs;
  for (const Element* x = &e; x && x->parent(); x = x->parent()) {
    const Element& parent = *x->parent();
    int index = 0, same = 0;
    for (size_t i = 0; i < parent.childCount(); ++i) {
      const Element* c = parent.child(i);
      if (c->name() != x->name() || c->destroying()) continue;
      if (c == x) index = same;
      ++same;
    }
    segs.push_back(same > 1 ? x->name() + "[" + std::to_string(index) + "]" : x->name());
    if (engine && x->parent() == engine->persistentRoot()) segs.push_back(engine->persistentRoot()->name());
  }
  std::string out;
  for (auto it = segs.rbegin(); it != segs.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
  return out;
}

Json Describe(const Element& e, bool includeInactive) {
  Json j;
  j["name"] = e.name();
  j["path"] = PathOf(e);
  j["active"] = e.activeInHierarchy();
  if (Engine* engine = Engine::current()) {
    const Rect r = engine->screenRect(e);
    j["rect"] = {std::lround(r.x), std::lround(r.y), std::lround(r.w), std::lround(r.h)};
  }
  if (HasText(e)) j["text"] = TextOf(e);
  // A text says whether what it draws lies inside its rect at the size it is drawn, and whether
  // it was on the screen in the last frame (drawn, inside its masks' clip).
  if (const auto* t = e.get<Text>(); t && !e.get<InputField>()) {
    j["fits"] = t->fits();
    j["pixelSize"] = t->shownPixelSize();
    j["shown"] = t->isActiveAndEnabled() && t->drawnLastFrame();
    if (t->shownText() != t->text) j["shownText"] = t->shownText();
  }
  bool interactable = false;
  if (ControlState(e, &interactable)) j["interactable"] = interactable;
  Json children = Json::array();
  for (size_t i = 0; i < e.childCount(); ++i) {
    const Element* c = e.child(i);
    if (c->destroying() || IsDriver(*c)) continue;
    if (!includeInactive && !c->activeInHierarchy()) continue;
    children.push_back(Describe(*c, includeInactive));
  }
  j["children"] = std::move(children);
  return j;
}

bool QueueChannel::next(std::string* line, bool* eof) {
  if (read_ < lines_.size()) {
    *line = lines_[read_++];
    return true;
  }
  *eof = closed_;
  return false;
}

std::unique_ptr<Channel> StdioChannel() { return std::make_unique<StdioChannelImpl>(); }

std::unique_ptr<Channel> ScriptChannel(const std::string& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    if (error) *error = "cannot read script " + file;
    return nullptr;
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return std::make_unique<ScriptChannelImpl>(std::move(lines));
}

Element* Start(Engine& engine, std::shared_ptr<Channel> channel, bool quitAtEnd) {
  Element* holder = engine.persistentRoot()->AddChild(kDriverName);
  holder->SetAsFirstSibling();
  auto* d = holder->add<Driver>();
  d->channel = std::move(channel);
  d->quitAtEnd = quitAtEnd;
  return holder;
}

}  // namespace lv::automation

#include "app/automation/Automation.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include "core/GlobalData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Button.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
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

Json Ok() { return Json{{"ok", true}}; }
Json Fail(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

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

std::string TextOf(const Element& e) {
  if (auto* f = e.get<InputField>()) return f->text();
  if (auto* t = e.get<Text>()) return t->text;
  return {};
}

bool HasText(const Element& e) { return e.get<InputField>() || e.get<Text>(); }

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

Vec2 ScreenCentre(const Element& e) {
  const Rect r = Engine::current()->screenRect(e);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

double Number(const std::string& s, bool* ok) {
  try {
    size_t used = 0;
    const double v = std::stod(s, &used);
    *ok = used == s.size() && std::isfinite(v) && v >= 0;
    return v;
  } catch (...) {
    *ok = false;
    return 0;
  }
}

// Answers are written on a private copy of the real standard output; the process's standard
// output itself is pointed at standard error so that no stray print breaks the protocol.
int ProtectedStdout() {
  static int fd = [] {
    std::fflush(stdout);
    std::cout.flush();
    const int copy = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return copy;
  }();
  return fd;
}

void WriteLine(int fd, const std::string& line) {
  std::string out = line + "\n";
  size_t off = 0;
  while (off < out.size()) {
    const ssize_t n = write(fd, out.data() + off, out.size() - off);
    if (n <= 0) return;
    off += static_cast<size_t>(n);
  }
}

class StdioChannelImpl : public Channel {
 public:
  StdioChannelImpl() : fd_(ProtectedStdout()) {
    std::thread([state = state_] {
      std::string line;
      while (std::getline(std::cin, line)) {
        {
          std::lock_guard lock(state->mutex);
          state->lines.push_back(line);
        }
        MainThreadQueue::instance().Wake();  // the driver waits for lines with UntilWoken
      }
      {
        std::lock_guard lock(state->mutex);
        state->eof = true;
      }
      MainThreadQueue::instance().Wake();
    }).detach();
  }
  bool next(std::string* line, bool* eof) override {
    std::lock_guard lock(state_->mutex);
    if (!state_->lines.empty()) {
      *line = std::move(state_->lines.front());
      state_->lines.pop_front();
      return true;
    }
    *eof = state_->eof;
    return false;
  }
  void answer(const std::string& json) override { WriteLine(fd_, json); }

 private:
  struct State {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool eof = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  int fd_;
};

class ScriptChannelImpl : public Channel {
 public:
  ScriptChannelImpl(std::vector<std::string> lines) : lines_(std::move(lines)), fd_(ProtectedStdout()) {}
  bool next(std::string* line, bool* eof) override {
    if (read_ < lines_.size()) {
      *line = lines_[read_++];
      return true;
    }
    *eof = true;
    return false;
  }
  void answer(const std::string& json) override { WriteLine(fd_, json); }

 private:
  std::vector<std::string> lines_;
  size_t read_ = 0;
  int fd_;
};

// The driver: reads commands and runs them one after another, over as many frames as each needs.
class Driver : public Behaviour {
 public:
  std::shared_ptr<Channel> channel;
  bool quitAtEnd = true;

  void Start() override { StartCoroutine(Run()); }

 private:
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
    Json& answer = *out;
    Engine& engine = *Engine::current();
    const std::string cmd = args.empty() ? "" : args[0];
    auto need = [&](size_t n) {
      if (args.size() >= n + 1) return true;
      answer = Fail(cmd + ": missing argument");
      return false;
    };
    auto element = [&](const std::string& path) -> Element* {
      Element* e = Resolve(path);
      if (!e) answer = Fail("no element at " + path);
      return e;
    };
    auto activeElement = [&](const std::string& path) -> Element* {
      Element* e = element(path);
      if (e && !e->activeInHierarchy()) {
        answer = Fail("element is not active: " + path);
        return nullptr;
      }
      return e;
    };

    if (cmd == "scene") {
      answer = Ok();
      answer["scene"] = SceneManager::GetActiveSceneName();
    } else if (cmd == "tree") {
      bool all = false;
      std::string path;
      for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--all")
          all = true;
        else
          path = args[i];
      }
      Element* e = path.empty() ? engine.sceneRoot() : element(path);
      if (e) {
        answer = Ok();
        answer["tree"] = Describe(*e, all);
      }
    } else if (cmd == "tap") {
      if (!need(1)) co_return;
      Element* e = activeElement(args[1]);
      if (!e) co_return;
      const Vec2 p = ScreenCentre(*e);
      Element* hit = engine.events().RaycastFirst(p);
      if (!hit || !(hit->isChildOf(e) || e->isChildOf(hit))) {
        answer =
            Fail("not reachable at its centre: " + args[1] + (hit ? " is covered by " + PathOf(*hit) : ""));
        co_return;
      }
      engine.inject(InputEvent::Pointer(InputEvent::Type::PointerMove, p));
      engine.inject(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
      engine.inject(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
      co_await Wait::NextFrame();
      answer = Ok();
    } else if (cmd == "drag") {
      if (!need(2)) co_return;
      Element* a = activeElement(args[1]);
      if (!a) co_return;
      Element* b = element(args[2]);
      if (!b) co_return;
      const Vec2 from = ScreenCentre(*a), to = ScreenCentre(*b);
      engine.inject(InputEvent::Pointer(InputEvent::Type::PointerMove, from));
      engine.inject(InputEvent::Pointer(InputEvent::Type::PointerDown, from));
      co_await Wait::NextFrame();
      const int steps = 8;
      for (int i = 1; i <= steps; ++i) {
        engine.inject(
            InputEvent::Pointer(InputEvent::Type::PointerMove, Vec2::Lerp(from, to, i / float(steps))));
        co_await Wait::NextFrame();
      }
      engine.inject(InputEvent::Pointer(InputEvent::Type::PointerUp, to));
      co_await Wait::NextFrame();
      answer = Ok();
    } else if (cmd == "type") {
      if (!need(2)) co_return;
      Element* e = activeElement(args[1]);
      if (!e) co_return;
      Weak<InputField> field = e->get<InputField>();
      if (!field) {
        answer = Fail("not an input field: " + args[1]);
        co_return;
      }
      std::string text = args[2];
      for (size_t i = 3; i < args.size(); ++i) text += " " + args[i];
      field->ActivateInputField();
      if (!field->isFocused()) {
        answer = Fail("input field does not take input: " + args[1]);
        co_return;
      }
      InputEvent t;
      t.type = InputEvent::Type::Text;
      t.text = text;
      engine.inject(t);
      co_await Wait::NextFrame();
      answer = Ok();
    } else if (cmd == "endedit" || cmd == "cancel") {
      if (!need(1)) co_return;
      Element* e = element(args[1]);
      if (!e) co_return;
      auto* field = e->get<InputField>();
      if (!field) {
        answer = Fail("not an input field: " + args[1]);
        co_return;
      }
      if (!field->isFocused()) field->ActivateInputField();
      if (cmd == "endedit")
        field->DeactivateInputField();
      else
        field->CancelEdit();
      co_await Wait::NextFrame();
      answer = Ok();
    } else if (cmd == "key") {
      // A named key is pressed and released; one character is typed as text, as a keyboard
      // with the system's layout delivers it.
      if (!need(1)) co_return;
      static const std::map<std::string, Key> kKeys = {{"back", Key::Escape},  {"escape", Key::Escape},
                                                       {"enter", Key::Return}, {"backspace", Key::Backspace},
                                                       {"tab", Key::Tab},      {"space", Key::Space},
                                                       {"left", Key::Left},    {"right", Key::Right},
                                                       {"up", Key::Up},        {"down", Key::Down}};
      auto named = kKeys.find(args[1]);
      if (named != kKeys.end()) {
        engine.inject(InputEvent::KeyEvent(InputEvent::Type::KeyDown, named->second));
        co_await Wait::NextFrame();
        engine.inject(InputEvent::KeyEvent(InputEvent::Type::KeyUp, named->second));
        co_await Wait::NextFrame();
        answer = Ok();
        co_return;
      }
      const auto* p = reinterpret_cast<const unsigned char*>(args[1].data());
      const auto* end = p + args[1].size();
      if (p == end || DecodeUtf8(p, end) == kInvalidCodePoint || p != end) {
        answer = Fail("unknown key: " + args[1]);
        co_return;
      }
      InputEvent t;
      t.type = InputEvent::Type::Text;
      t.text = args[1];
      engine.inject(t);
      co_await Wait::NextFrame();
      answer = Ok();
    } else if (cmd == "wait") {
      if (!need(1)) co_return;
      bool ok = false;
      const double s = Number(args[1], &ok);
      if (!ok) {
        answer = Fail("wait: not a number of seconds: " + args[1]);
        co_return;
      }
      co_await Wait::Realtime(static_cast<float>(s));
      answer = Ok();
    } else if (cmd == "waitfor") {
      if (!need(2)) co_return;
      const std::string path = args[1];
      std::string cond = args[2];
      double timeout = 10;
      size_t end = args.size();
      if (end > 3) {
        bool ok = false;
        const double t = Number(args[end - 1], &ok);
        if (ok) {
          timeout = t;
          --end;
        }
      }
      for (size_t i = 3; i < end; ++i) cond += " " + args[i];
      enum { Visible, Hidden, HasTextValue } kind;
      std::string want;
      if (cond == "visible") {
        kind = Visible;
      } else if (cond == "hidden") {
        kind = Hidden;
      } else if (cond.rfind("text=", 0) == 0) {
        kind = HasTextValue;
        want = cond.substr(5);
      } else {
        answer = Fail("waitfor: unknown condition: " + cond);
        co_return;
      }
      auto met = [path, kind, want] {
        Element* e = Resolve(path);
        switch (kind) {
          case Visible:
            return e && e->activeInHierarchy();
          case Hidden:
            return !e || !e->activeInHierarchy();
          case HasTextValue:
            return e && HasText(*e) && TextOf(*e) == want;
        }
        return false;
      };
      const double deadline = Time::realtimeSinceStartup() + timeout;
      if (!met()) co_await Wait::Until([&] { return met() || Time::realtimeSinceStartup() >= deadline; });
      answer = met() ? Ok() : Fail("timeout");
    } else if (cmd == "state") {
      answer = Ok();
      answer["state"] = CollectState();
    } else if (cmd == "screenshot") {
      if (!need(1)) co_return;
      std::string error;
      if (!engine.backend().draws()) {
        answer = Fail("backend " + engine.backend().name() + " does not draw");
      } else if (engine.screenshot(args[1], &error)) {
        answer = Ok();
        answer["file"] = args[1];
      } else {
        answer = Fail(error.empty() ? "screenshot failed" : error);
      }
    } else if (cmd == "quit") {
      answer = Ok();
      *quit = true;
    } else {
      answer = Fail("unknown command: " + cmd);
    }
  }
};

}  // namespace

void RegisterState(const std::string& key, std::function<Json()> provider) {
  if (!Providers().count(key)) ProviderOrder().push_back(key);
  Providers()[key] = std::move(provider);
}

Json CollectState() {
  Json state = Json::object();
  state["scene"] = SceneManager::GetActiveSceneName();
  state["language"] = GlobalData::currentLanguage;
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

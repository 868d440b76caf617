/*
 * Runs the automation commands: coroutines that check their words, act on the engine's elements,
 * for the most part by injecting input events, and leave a JSON answer in the call. Call::need,
 * element and activeElement write the failure answer themselves, so a command that gets false or
 * null from them just ends with co_return. Commands that inject input let at least one frame pass
 * before they answer ok, so the frame loop has run in between. The driver gets from a word to its
 * command through the table at the end.
 */
#include "app/automation/Commands.h"

#include <cmath>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/services/Utf8.h"
#include "platform/ui/InputField.h"

namespace lv::automation {

Json Ok() { return Json{{"ok", true}}; }
Json Fail(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

// The name is not counted: need(2) for "drag A" finds two words where three are wanted and answers
// "drag: missing argument". args must hold at least the name, which the message reads.
bool Call::need(size_t count) {
  if (args.size() >= count + 1) return true;
  answer = Fail(args[0] + ": missing argument");
  return false;
}

Element* Call::element(const std::string& path) {
  Element* e = Resolve(path);
  if (!e) answer = Fail("no element at " + path);
  return e;
}

// A path that resolves to nothing keeps the "no element" answer from element(); an element that is
// there but inactive gets its own message. Both give null.
Element* Call::activeElement(const std::string& path) {
  Element* e = element(path);
  if (e && !e->activeInHierarchy()) {
    answer = Fail("element is not active: " + path);
    return nullptr;
  }
  return e;
}

namespace {

Vec2 ScreenCentre(const Element& e) {
  const Rect r = Engine::current()->screenRect(e);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// A number of seconds (finite, not negative).
double Seconds(const std::string& s, bool* ok) {
  try {
    // stod stops at the first character it can't use, so "5s" leaves used at 1 of 2 and is
    // refused. It also parses "inf" and "nan", which isfinite turns away; "abc" and "1e999" throw
    // and end in the catch. The value counts only when *ok is true.
    size_t used = 0;
    const double v = std::stod(s, &used);
    *ok = used == s.size() && std::isfinite(v) && v >= 0;
    return v;
  } catch (...) {
    *ok = false;
    return 0;
  }
}

}  // namespace

CoroutineTask CommandTable::RunScene(Call& c) {
  c.answer = Ok();
  c.answer["scene"] = SceneManager::GetActiveSceneName();
  co_return;
}

CoroutineTask CommandTable::RunTree(Call& c) {
  bool all = false;
  std::string path;
  // Words other than --all replace one another, so the last one is the path. With none, the tree
  // starts at the scene root.
  for (size_t i = 1; i < c.args.size(); ++i) {
    if (c.args[i] == "--all")
      all = true;
    else
      path = c.args[i];
  }
  Element* e = path.empty() ? c.engine.sceneRoot() : c.element(path);
  if (e) {
    c.answer = Ok();
    c.answer["tree"] = Describe(*e, all);
  }
  co_return;
}

CoroutineTask CommandTable::RunTap(Call& c) {
  if (!c.need(1)) co_return;
  Element* e = c.activeElement(c.args[1]);
  if (!e) co_return;
  const Vec2 p = ScreenCentre(*e);
  Element* hit = c.engine.events().RaycastFirst(p);
  // A hit on a descendant (a caption inside a button) or on an ancestor still counts as reaching
  // the element. An unrelated hit is named in the answer as what covers it; with no hit at all the
  // message stops after the path.
  if (!hit || !(hit->isChildOf(e) || e->isChildOf(hit))) {
    c.answer =
        Fail("not reachable at its centre: " + c.args[1] + (hit ? " is covered by " + PathOf(*hit) : ""));
    co_return;
  }
  // Move, down and up go in together with no frame between them, unlike a drag, which spreads them
  // over frames.
  c.engine.inject(InputEvent::Pointer(InputEvent::Type::PointerMove, p));
  c.engine.inject(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
  c.engine.inject(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
  co_await Wait::NextFrame();
  c.answer = Ok();
}

CoroutineTask CommandTable::RunDrag(Call& c) {
  if (!c.need(2)) co_return;
  Element* a = c.activeElement(c.args[1]);
  if (!a) co_return;
  // The target only has to exist; the source has to be active as well.
  Element* b = c.element(c.args[2]);
  if (!b) co_return;
  // Both centres are taken before the first co_await. The path stays fixed if the layout moves
  // during the drag, and neither element pointer is used after a frame in which it could have been
  // destroyed.
  const Vec2 from = ScreenCentre(*a), to = ScreenCentre(*b);
  c.engine.inject(InputEvent::Pointer(InputEvent::Type::PointerMove, from));
  c.engine.inject(InputEvent::Pointer(InputEvent::Type::PointerDown, from));
  co_await Wait::NextFrame();
  const int steps = 8;
  // Starts at 1 because the pointer is already at the source: the first move goes to 1/8 = 0.125
  // of the way and the eighth to 1.0, exactly the target. The float cast matters, since integer
  // division would give 0 until the last step.
  for (int i = 1; i <= steps; ++i) {
    c.engine.inject(
        InputEvent::Pointer(InputEvent::Type::PointerMove, Vec2::Lerp(from, to, i / float(steps))));
    co_await Wait::NextFrame();
  }
  c.engine.inject(InputEvent::Pointer(InputEvent::Type::PointerUp, to));
  co_await Wait::NextFrame();
  c.answer = Ok();
}

CoroutineTask CommandTable::RunType(Call& c) {
  if (!c.need(2)) co_return;
  Element* e = c.activeElement(c.args[1]);
  if (!e) co_return;
  Weak<InputField> field = e->get<InputField>();
  if (!field) {
    c.answer = Fail("not an input field: " + c.args[1]);
    co_return;
  }
  std::string text = c.args[2];
  // The driver has split the line into words, so the text is put together again with single
  // spaces: the words "hello", "big", "world" become "hello big world".
  for (size_t i = 3; i < c.args.size(); ++i) text += " " + c.args[i];
  field->ActivateInputField();
  // The text event names no field, so typing goes ahead only once this field really holds the
  // focus.
  if (!field->isFocused()) {
    c.answer = Fail("input field does not take input: " + c.args[1]);
    co_return;
  }
  InputEvent t;
  t.type = InputEvent::Type::Text;
  t.text = text;
  c.engine.inject(t);
  co_await Wait::NextFrame();
  c.answer = Ok();
}

// "endedit" and "cancel": the edit ends as Return or as Escape ends it.
CoroutineTask CommandTable::RunEndEdit(Call& c) {
  if (!c.need(1)) co_return;
  Element* e = c.element(c.args[1]);
  if (!e) co_return;
  auto* field = e->get<InputField>();
  if (!field) {
    c.answer = Fail("not an input field: " + c.args[1]);
    co_return;
  }
  // An edit has to be open before it can be ended or cancelled, so an unfocused field is activated
  // first.
  if (!field->isFocused()) field->ActivateInputField();
  if (c.args[0] == "endedit")
    field->DeactivateInputField();
  else
    field->CancelEdit();
  co_await Wait::NextFrame();
  c.answer = Ok();
}

// A named key is pressed and released; one character is typed as text, as a keyboard with the
// system's layout delivers it.
CoroutineTask CommandTable::RunKey(Call& c) {
  if (!c.need(1)) co_return;
  static const std::map<std::string, Key> kKeys = {
      {"back", Key::Escape}, {"escape", Key::Escape}, {"enter", Key::Return}, {"backspace", Key::Backspace},
      {"tab", Key::Tab},     {"space", Key::Space},   {"left", Key::Left},    {"right", Key::Right},
      {"up", Key::Up},       {"down", Key::Down}};
  auto named = kKeys.find(c.args[1]);
  if (named != kKeys.end()) {
    // Press and release fall in different frames, so code that looks at the key once a frame can
    // see it held.
    c.engine.inject(InputEvent::KeyEvent(InputEvent::Type::KeyDown, named->second));
    co_await Wait::NextFrame();
    c.engine.inject(InputEvent::KeyEvent(InputEvent::Type::KeyUp, named->second));
    co_await Wait::NextFrame();
    c.answer = Ok();
    co_return;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(c.args[1].data());
  const auto* end = p + c.args[1].size();
  // DecodeUtf8 moves p past one character, so p == end afterwards means the word was exactly one:
  // a two-byte "é" passes, "ab" leaves a byte over and is an unknown key. The empty word is tested
  // first so that nothing is decoded from it.
  if (p == end || DecodeUtf8(p, end) == kInvalidCodePoint || p != end) {
    c.answer = Fail("unknown key: " + c.args[1]);
    co_return;
  }
  InputEvent t;
  t.type = InputEvent::Type::Text;
  t.text = c.args[1];
  c.engine.inject(t);
  co_await Wait::NextFrame();
  c.answer = Ok();
}

// The window manager giving the window the focus or taking it away (another window in front):
// delivered as the backend would deliver it.
CoroutineTask CommandTable::RunFocus(Call& c) {
  if (!c.need(1)) co_return;
  if (c.args[1] != "in" && c.args[1] != "out") {
    c.answer = Fail("focus: in or out");
    co_return;
  }
  c.engine.inject(
      InputEvent{c.args[1] == "in" ? InputEvent::Type::FocusGained : InputEvent::Type::FocusLost});
  co_await Wait::NextFrame();
  c.answer = Ok();
}

CoroutineTask CommandTable::RunWait(Call& c) {
  if (!c.need(1)) co_return;
  bool ok = false;
  const double s = Seconds(c.args[1], &ok);
  if (!ok) {
    c.answer = Fail("wait: not a number of seconds: " + c.args[1]);
    co_return;
  }
  co_await Wait::Realtime(static_cast<float>(s));
  c.answer = Ok();
}

// waitfor PATH visible|hidden|text=TEXT [TIMEOUT]
CoroutineTask CommandTable::RunWaitFor(Call& c) {
  if (!c.need(2)) co_return;
  const std::string path = c.args[1];
  std::string cond = c.args[2];
  double timeout = 10;
  size_t end = c.args.size();
  // The last word is a timeout only if a condition word comes before it, and then only if it
  // parses as seconds. "text=Level 5" therefore waits 5 seconds for "Level"; to wait for "Level
  // 5", give the timeout too: "text=Level 5 10".
  if (end > 3) {
    bool ok = false;
    const double t = Seconds(c.args[end - 1], &ok);
    if (ok) {
      timeout = t;
      --end;
    }
  }
  for (size_t i = 3; i < end; ++i) cond += " " + c.args[i];
  enum { Visible, Hidden, HasTextValue } kind;
  std::string want;
  if (cond == "visible") {
    kind = Visible;
  } else if (cond == "hidden") {
    kind = Hidden;
  } else if (cond.rfind("text=", 0) == 0) {
    kind = HasTextValue;
    // Skips the five characters of "text=". Nothing after them means waiting for an element whose
    // text is empty.
    want = cond.substr(5);
  } else {
    c.answer = Fail("waitfor: unknown condition: " + cond);
    co_return;
  }
  // The path is resolved afresh on each check, because the element may be created, destroyed or
  // replaced while the command waits.
  auto met = [path, kind, want] {
    Element* e = Resolve(path);
    switch (kind) {
      case Visible:
        return e && e->activeInHierarchy();
      case Hidden:
        // An element that doesn't exist counts as hidden, so this also waits for removal.
        return !e || !e->activeInHierarchy();
      case HasTextValue:
        // Text is compared whether or not the element is active.
        return e && HasText(*e) && TextOf(*e) == want;
    }
    return false;
  };
  const double deadline = Time::realtimeSinceStartup() + timeout;
  // A condition that already holds is answered without waiting a frame. Capturing by reference
  // works because the locals live in the coroutine's frame, which outlasts the suspension.
  if (!met()) co_await Wait::Until([&] { return met() || Time::realtimeSinceStartup() >= deadline; });
  // Until ends on success or on the deadline, so the condition is asked once more to tell them
  // apart; one that comes true just at the deadline still answers ok.
  c.answer = met() ? Ok() : Fail("timeout");
}

CoroutineTask CommandTable::RunState(Call& c) {
  c.answer = Ok();
  c.answer["state"] = CollectState();
  co_return;
}

CoroutineTask CommandTable::RunScreenshot(Call& c) {
  if (!c.need(1)) co_return;
  std::string error;
  if (!c.engine.backend().draws()) {
    c.answer = Fail("backend " + c.engine.backend().name() + " does not draw");
  } else if (c.engine.screenshot(c.args[1], &error)) {
    c.answer = Ok();
    c.answer["file"] = c.args[1];
  } else {
    c.answer = Fail(error.empty() ? "screenshot failed" : error);
  }
  co_return;
}

CoroutineTask CommandTable::RunQuit(Call& c) {
  c.answer = Ok();
  c.quit = true;
  co_return;
}

// A command can be run by name only if it is listed here. The entries are member pointers, so the
// caller needs a CommandTable object to call them on. "endedit" and "cancel" share one function,
// which tells them apart by args[0].
const std::map<std::string, CommandTable::Command>& CommandTable::Commands() {
  static const std::map<std::string, Command> table = {
      {"scene", &CommandTable::RunScene},
      {"tree", &CommandTable::RunTree},
      {"tap", &CommandTable::RunTap},
      {"drag", &CommandTable::RunDrag},
      {"type", &CommandTable::RunType},
      {"endedit", &CommandTable::RunEndEdit},
      {"cancel", &CommandTable::RunEndEdit},
      {"key", &CommandTable::RunKey},
      {"focus", &CommandTable::RunFocus},
      {"wait", &CommandTable::RunWait},
      {"waitfor", &CommandTable::RunWaitFor},
      {"state", &CommandTable::RunState},
      {"screenshot", &CommandTable::RunScreenshot},
      {"quit", &CommandTable::RunQuit},
  };
  return table;
}

}  // namespace lv::automation

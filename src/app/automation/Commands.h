// The automation door's commands, one function each, found by name in one table. The driver
// (Automation.cpp) reads a line, splits it, and runs the command of its first word; a command
// may take frames (co_await) and leaves its answer in the call.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/automation/Automation.h"
#include "platform/engine/Coroutine.h"

namespace lv {

class Element;
class Engine;

namespace automation {

// One command being run: its words, the engine it acts on, and what it answers.
struct Call {
  Engine& engine;
  std::vector<std::string> args;  // args[0] is the command's name
  Json answer;
  bool quit = false;  // the driver ends the process after answering

  // The checks every command shares; each sets the failure answer when it fails.
  bool need(size_t count);                    // at least `count` arguments after the name
  Element* element(const std::string& path);  // an element at PATH, shown or not
  Element* activeElement(const std::string& path);
};

// The commands. They are member functions (of a table the driver keeps) rather than free
// functions: clang's function sanitizer cannot build free coroutine functions.
class CommandTable {
 public:
  using Command = CoroutineTask (CommandTable::*)(Call& call);
  // Command name -> command.
  static const std::map<std::string, Command>& Commands();

  CoroutineTask RunScene(Call& c);
  CoroutineTask RunTree(Call& c);
  CoroutineTask RunTap(Call& c);
  CoroutineTask RunDrag(Call& c);
  CoroutineTask RunType(Call& c);
  CoroutineTask RunEndEdit(Call& c);  // "endedit" and "cancel"
  CoroutineTask RunKey(Call& c);
  CoroutineTask RunFocus(Call& c);
  CoroutineTask RunWait(Call& c);
  CoroutineTask RunWaitFor(Call& c);
  CoroutineTask RunState(Call& c);
  CoroutineTask RunScreenshot(Call& c);
  CoroutineTask RunQuit(Call& c);
};

Json Ok();
Json Fail(const std::string& error);

// What an element shows as text (an input field's text, else its Text's), and whether it has any.
std::string TextOf(const Element& e);
bool HasText(const Element& e);

}  // namespace automation
}  // namespace lv

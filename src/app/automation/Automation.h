// The automation door: commands read one per line (standard input with --automation, a file
// with --script), each answered with exactly one JSON line. End-to-end tests and QA scripts
// drive the client only through it.
//
//   scene                              {"ok":true,"scene":"Login"}
//   tree [--all] [PATH]                {"ok":true,"tree":{"name","path","active","rect":[x,y,w,h],
//                                        "text"?,"interactable"?,"children":[...]}}
//   tap PATH | drag PATH PATH | type PATH TEXT | endedit PATH | cancel PATH
//   key back|escape|enter|backspace|tab|space|left|right|up|down, or key C (C typed as text)
//   wait SECONDS | waitfor PATH visible|hidden|text=TEXT [TIMEOUT]
//   state                              {"ok":true,"state":{...}}
//   screenshot FILE.png                {"ok":true,"file":"FILE.png"}
//   quit                               {"ok":true}, then the process exits 0
//
// Failures answer {"ok":false,"error":"..."} and the client keeps running. PATH is element names
// from the scene root joined by '/', "Name[i]" picking the i-th (from 0) of equal names; a path
// that starts with "DontDestroyOnLoad/" looks among the survivors of scene loads. Arguments with
// spaces go in double quotes. Blank lines and lines starting with '#' are not commands.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/JsonUtil.h"

namespace lv {

class Element;
class Engine;

namespace automation {

using Json = nlohmann::ordered_json;

// Adds a key to the "state" answer; later registrations of the same key replace earlier ones.
void RegisterState(const std::string& key, std::function<Json()> provider);
Json CollectState();

// The element a PATH names (active or not), or null.
Element* Resolve(const std::string& path);
// The PATH of an element, with [i] where siblings share its name.
std::string PathOf(const Element& e);
// The tree answer for an element (screen pixels).
Json Describe(const Element& e, bool includeInactive);
// Splits a command line into words; double quotes group, \" and \\ escape inside them.
std::vector<std::string> SplitCommand(const std::string& line);

// Where commands come from and answers go.
class Channel {
 public:
  virtual ~Channel() = default;
  // The next line if one is ready; false when none yet. *eof is set once the source is done.
  virtual bool next(std::string* line, bool* eof) = 0;
  virtual void answer(const std::string& jsonLine) = 0;
};

// Reads standard input on a thread; answers on the real standard output, while anything else
// the process prints on standard output is sent to standard error instead.
std::unique_ptr<Channel> StdioChannel();
// Reads a script file; answers on standard output (protected the same way). Null if unreadable.
std::unique_ptr<Channel> ScriptChannel(const std::string& file, std::string* error);
#ifdef __EMSCRIPTEN__
// In the page: the lines of window.lettrovexAutomation(line), each answer settling the Promise
// that call returned (web/lettrovex.js).
std::unique_ptr<Channel> PageChannel();
#endif
// In-process: lines pushed by the caller, answers collected (tests).
class QueueChannel : public Channel {
 public:
  void push(const std::string& line) { lines_.push_back(line); }
  void close() { closed_ = true; }
  bool next(std::string* line, bool* eof) override;
  void answer(const std::string& jsonLine) override { answers.push_back(jsonLine); }
  std::vector<std::string> answers;

 private:
  std::vector<std::string> lines_;
  size_t read_ = 0;
  bool closed_ = false;
};

// Installs the driver in the running engine (an element that survives scene loads). With
// quitAtEnd the client exits 0 when the channel ends. Returns the driver's element.
Element* Start(Engine& engine, std::shared_ptr<Channel> channel, bool quitAtEnd = true);

}  // namespace automation
}  // namespace lv

// The word list of the current language, loaded into the word tree on the main loop.
//
// One long-lived instance (Dictionary::Instance()), made when the client starts so that the
// list is ready by the time a player reaches a board. It loads the list of the current language
// when it first runs and again whenever CreateDictionaryOfCurrentLanguage() is called (the
// lobby does so after a language change). A load copies the shipped list through the
// persistent data folder and reads it back in slices of 500 lines, waiting for the next fixed
// tick between slices, so the interface keeps responding. Lookups during a load see the words
// added so far. Starting a load stops one still running, so the tree never mixes two lists.
// Nothing runs outside the main loop: quitting during a load only drops the coroutine.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "words/TreeRoot.h"

namespace lv {

class Dictionary : public Singleton<Dictionary> {
 public:
  // What a load shows the player: a message while a load started in the lobby runs, hidden
  // when a load ends. The scene assembly points them at the scene's loading popup; empty
  // hooks show nothing.
  struct Hooks {
    std::function<void(const std::string& message)> showLoading;
    std::function<void()> hideLoading;
  };
  static Hooks& hooks();

  TreeRoot treex;
  std::map<std::string, std::string> dictionaryFileNames;  // language code -> resource name
  float timeStart = 0;                                     // real time since start of the last load
  float timeEnd = 0;
  float timeSpent = 0;
  int32_t linesRead = 0;  // lines read by every load since the start; never reset

  void Start() override;

  // Starts loading the list of GlobalData::currentLanguage and returns at once.
  void CreateDictionaryOfCurrentLanguage();
  // The load itself, run as a coroutine of this component.
  CoroutineTask LoadDictionary(std::string fileName);

  // The word graph of the last load that ran to its end, for searches on a worker thread (the
  // best play of a turn): the same graph as treex (a copy shares it, nothing is duplicated),
  // null while a load runs or when no load has ended. It never changes: a new load builds a new
  // graph, and the searches still holding the old one keep it until they end.
  std::shared_ptr<const TreeRoot> frozenTree() const { return frozen_; }

  // Words added by the last load that ran to its end, and whether a load is running.
  int32_t lastWordCount() const { return lastWordCount_; }
  bool isLoading() const { return loading_; }

 private:
  void FillFileNames();
  std::string LanguageOf(const std::string& fileName) const;

  uint64_t generation_ = 0;  // one more for every load started; a load whose number is old stops
  std::string currentFile_;
  std::shared_ptr<const TreeRoot> frozen_;
  int32_t lastWordCount_ = 0;
  bool loading_ = false;
};

}  // namespace lv

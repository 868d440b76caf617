#include "words/Dictionary.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/GlobalData.h"
#include "core/Localization.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/services/Files.h"
#include "platform/services/Folders.h"
#include "platform/services/Log.h"
#include "words/WordListLoad.h"

namespace lv {

Dictionary::Hooks& Dictionary::hooks() {
  static Hooks h;
  return h;
}

void Dictionary::FillFileNames() {
  if (!dictionaryFileNames.empty()) return;
  dictionaryFileNames["tr"] = "words_tr_lte12";
  dictionaryFileNames["en"] = "words_en_lte12";
}

void Dictionary::Start() {
  FillFileNames();
  treex.Clear();
  GlobalData::DetermineLanguage();
  CreateDictionaryOfCurrentLanguage();
}

void Dictionary::CreateDictionaryOfCurrentLanguage() {
  FillFileNames();
  auto it = dictionaryFileNames.find(GlobalData::currentLanguage);
  if (it == dictionaryFileNames.end()) {
    // No list for this language: keep the tree as it is rather than empty every move.
    log::Warn("dictionary: no word list for language \"{}\"", GlobalData::currentLanguage);
    return;
  }
  if (SceneManager::GetActiveSceneName() == "MainMenu") {
    if (hooks().showLoading) hooks().showLoading(Localization::LOADING_DICTIONARY());
  }
  StartCoroutine(LoadDictionary(it->second));
}

std::string Dictionary::LanguageOf(const std::string& fileName) const {
  for (const auto& [language, name] : dictionaryFileNames)
    if (name == fileName) return language;
  return fileName;
}

CoroutineTask Dictionary::LoadDictionary(std::string fileName) {
  const uint64_t generation = ++generation_;
  currentFile_ = fileName;
  loading_ = true;
  timeStart = static_cast<float>(Time::realtimeSinceStartup());
  treex.Clear();
  frozen_.reset();

  // The page fetches a word list when it is first asked for.
  if (auto arrived = std::make_shared<bool>(false);
      !ResourceAvailable(fileName, [arrived] { *arrived = true; })) {
    co_await Wait::UntilWoken([arrived] { return *arrived; });
    if (generation != generation_) co_return;
  }
  std::string text;
  std::string readError;
  if (auto resource = ReadTextResource(fileName, &readError)) {
    text = std::move(*resource);
  } else {
    log::Error("dictionary: cannot read the word list \"{}\": {}", fileName, readError);
  }

  const std::string path = AppFolders().data.string() + "/" + fileName + ".txt";
  std::string error;
  // Replaced by rename, so a load still reading an older copy keeps its own file.
  const bool copied = files::WriteFileAtomically(path, text, 0600, &error);
  std::ifstream file;
  std::istringstream memory;
  if (copied) {
    file.open(path, std::ios::binary);
    if (!file) log::Error("dictionary: cannot open \"{}\": {}", path, std::strerror(errno));
  } else {
    // Without the copy the list is read from memory: the player keeps the word check.
    log::Error("dictionary: cannot write \"{}\": {}", path, error);
    memory.str(std::move(text));
  }
  std::istream& in = copied ? static_cast<std::istream&>(file) : memory;
  // The list is read back from the file: its text is not kept beside the graph being built.
  if (copied) std::string().swap(text);

  WordListLoad load(in, treex, linesRead);
  while (load.Run() == WordListLoad::Step::Pause) {
    co_await Wait::FixedUpdate();
    if (generation != generation_) {
      file.close();
      // A newer load of the same list has already replaced the copy; another list's copy is ours.
      std::error_code ec;
      if (copied && currentFile_ != fileName) std::filesystem::remove(path, ec);
      log::Info("dictionary {} load stopped by a newer load", LanguageOf(fileName));
      co_return;
    }
  }
  file.close();
  if (copied) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  treex.Compact();
  frozen_ = std::make_shared<const TreeRoot>(treex);
  lastWordCount_ = load.wordCount();
  loading_ = false;
  log::Info("dictionary {} loaded with {} words", LanguageOf(fileName), load.wordCount());
  if (hooks().hideLoading) hooks().hideLoading();
  timeEnd = static_cast<float>(Time::realtimeSinceStartup());
  timeSpent = timeEnd - timeStart;
  log::Info("timeSpent: {}", timeSpent);
}

}  // namespace lv

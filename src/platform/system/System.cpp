/*
 * Wraps a few SDL calls in standard library types: answers that SDL allocates get an owner that
 * releases them with SDL_free, and a null answer becomes an empty result.
 */
#include "platform/system/System.h"

#include <SDL.h>

#include <memory>

namespace lv::os {
namespace {

struct SdlFree {
  void operator()(void* p) const { SDL_free(p); }
};

// SDL's folders end in a separator; ours do not (they are joined with names).
std::filesystem::path Folder(char* answer) {
  std::unique_ptr<char, SdlFree> owned(answer);
  if (!owned || !*owned) return {};
  std::filesystem::path p(owned.get());
  // A path ending in a separator has no filename, so parent_path drops just the separator:
  // "/opt/game/" becomes "/opt/game".
  return p.has_filename() ? p : p.parent_path();
}

}  // namespace

std::vector<std::string> PreferredLanguages() {
  std::unique_ptr<SDL_Locale, SdlFree> list(SDL_GetPreferredLocales());
  std::vector<std::string> languages;
  // The list ends with an entry whose language is null. Countries are ignored, so en_US and en_GB
  // give "en" twice.
  for (const SDL_Locale* l = list.get(); l && l->language; ++l) languages.emplace_back(l->language);
  return languages;
}

std::filesystem::path ProgramFolder() { return Folder(SDL_GetBasePath()); }

std::filesystem::path UserFolder(const std::string& organisation, const std::string& application) {
  return Folder(SDL_GetPrefPath(organisation.c_str(), application.c_str()));
}

bool OpenUrl(const std::string& url, std::string* error) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  if (error) *error = SDL_GetError();
  return false;
}

}  // namespace lv::os

#include "platform/render/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "platform/services/Folders.h"

namespace lv {

std::mutex Fonts::mutex_;
std::map<std::pair<int, int>, _TTF_Font*> Fonts::open_;
std::string Fonts::dir_;
const char* const Fonts::kFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                      "DejaVuSans-BoldOblique.ttf"};

namespace {
// Faces still open when the process ends are closed, so that nothing of them is left behind.
struct CloseAtExit {
  ~CloseAtExit() { Fonts::CloseAll(); }
} gCloseAtExit;
}  // namespace

void Fonts::SetDirectory(const std::string& dir) {
  CloseAll();
  std::lock_guard lock(mutex_);
  dir_ = dir;
}

std::string Fonts::Directory() {
  std::lock_guard lock(mutex_);
  return dir_.empty() ? (AppFolders().resources / "fonts").string() : dir_;
}

_TTF_Font* Fonts::Get(FontStyle style, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  const auto key = std::make_pair(static_cast<int>(style), pixelSize);
  const std::string dir = Directory();
  std::lock_guard lock(mutex_);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  TTF_Font* font = TTF_OpenFont((dir + "/" + kFiles[static_cast<int>(style) & 3]).c_str(), pixelSize);
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  open_[key] = font;
  return font;
}

void Fonts::CloseAll() {
  std::lock_guard lock(mutex_);
  for (auto& [key, font] : open_)
    if (font) TTF_CloseFont(font);
  open_.clear();
}

}  // namespace lv

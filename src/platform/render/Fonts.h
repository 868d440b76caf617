// The DejaVu Sans faces (regular, bold, oblique, bold-oblique) opened on demand per pixel size.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

struct _TTF_Font;

namespace lv {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

class Fonts {
 public:
  // The folder of the .ttf files; "fonts" in the resources folder unless set.
  static void SetDirectory(const std::string& dir);
  static std::string Directory();
  // The face at that pixel size (1..512), or null when the font cannot be opened.
  static _TTF_Font* Get(FontStyle style, int pixelSize);
  // Closes every open face (before TTF_Quit).
  static void CloseAll();
  // The files of the faces in that folder, by style (the start-up check reads them).
  static const char* const kFiles[4];

 private:
  static std::mutex mutex_;
  static std::map<std::pair<int, int>, _TTF_Font*> open_;
  static std::string dir_;
};

}  // namespace lv

// The page calls these on its main thread (the client's) with the edits of its hidden input
// element, in the order they were made; the sdl backend hands them on a frame at a time.
#include "platform/render/PageKeyboard.h"

#include <emscripten/emscripten.h>

#include <string_view>

namespace lv {

KeyboardFeed& PageKeyboardFeed() {
  static KeyboardFeed feed;
  return feed;
}

void ShowPageKeyboard(bool shown) {
  if (!shown) PageKeyboardFeed().clear();
  // clang-format off
  EM_ASM({ if (Module.lettrovexKeyboard) Module.lettrovexKeyboard($0 !== 0); }, shown ? 1 : 0);
  // clang-format on
}

namespace {

// The browser's names of the keys the page passes on (KeyboardEvent.key).
Key KeyNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    Key key;
  };
  static constexpr Named kKeys[] = {
      {"Enter", Key::Return},     {"Backspace", Key::Backspace},
      {"Delete", Key::Delete},    {"Escape", Key::Escape},
      {"Tab", Key::Tab},          {"ArrowLeft", Key::Left},
      {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},
      {"ArrowDown", Key::Down},   {"Home", Key::Home},
      {"End", Key::End},
  };
  for (const Named& k : kKeys)
    if (k.name == name) return k.key;
  return Key::Unknown;
}

}  // namespace
}  // namespace lv

extern "C" EMSCRIPTEN_KEEPALIVE void lettrovex_keyboard_text(const char* utf8) {
  if (utf8) lv::PageKeyboardFeed().text(utf8);
}

extern "C" EMSCRIPTEN_KEEPALIVE void lettrovex_keyboard_key(const char* name) {
  if (name) lv::PageKeyboardFeed().key(lv::KeyNamed(name));
}

/*
 * Holds one set of hooks, an active flag and the composition text for the whole program, and
 * forwards calls to the hooks that are set.
 */
#include "platform/ui/TextInput.h"

namespace lv {

namespace {
TextInput::Hooks& H() {
  static TextInput::Hooks h;
  return h;
}
bool gActive = false;
std::string gComposition;
}  // namespace

void TextInput::Install(Hooks hooks) { H() = std::move(hooks); }

void TextInput::Start() {
  gActive = true;
  if (H().start) H().start();
}

// The composition is dropped here so that unfinished text does not carry over to the next field.
void TextInput::Stop() {
  gActive = false;
  gComposition.clear();
  if (H().stop) H().stop();
}

void TextInput::SetRect(const Rect& r) {
  if (H().setRect) H().setRect(r);
}

bool TextInput::active() { return gActive; }
const std::string& TextInput::composition() { return gComposition; }
void TextInput::SetComposition(std::string t) { gComposition = std::move(t); }

}  // namespace lv

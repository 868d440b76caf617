#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/render/TextRenderer.h"
#include "platform/services/Utf8.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace lv {

namespace {
Weak<InputField> gFocused;

size_t PrevBoundary(const std::string& s, size_t i) { return Utf8PreviousChar(s, i); }
// The minimum keeps a character cut off at the end of the text from leading past it.
size_t NextBoundary(const std::string& s, size_t i) { return std::min(s.size(), i + Utf8CharLength(s, i)); }
size_t CountChars(const std::string& s) { return Utf8CharCount(s); }
}  // namespace

InputField* InputField::focused() { return gFocused.get(); }

void InputField::setText(const std::string& t) {
  // Setting an equal text neither moves the caret nor notifies anyone.
  if (t == text_) return;
  text_ = t;
  caret_ = text_.size();
  changed();
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = t;
  caret_ = text_.size();
  refresh();
}

void InputField::setCaretPosition(size_t bytes) {
  // A caret inside a character moves to the character's start.
  bytes = std::min(bytes, text_.size());
  size_t start = 0;
  // Walks from the start in whole characters: in "aé", whose second character takes bytes 1 and 2,
  // a request for 2 ends at 1.
  for (size_t next; start < bytes && (next = NextBoundary(text_, start)) <= bytes;) start = next;
  caret_ = start;
  refresh();
}

void InputField::ActivateInputField() {
  if (focused_ || !interactable || readOnly || !isActiveAndEnabled()) return;
  // The other field ends first, because its endEdit calls TextInput::Stop, which would otherwise
  // undo the Start below.
  if (InputField* other = gFocused.get(); other && other != this) other->DeactivateInputField();
  focused_ = true;
  canceled_ = false;
  // Kept so that a cancelled edit can put it back.
  original_ = text_;
  caret_ = text_.size();
  // Update ignores a mouse press in this frame, so the one that gave the focus does not end it.
  focusFrame_ = static_cast<int>(Time::frameCount());
  // The blink is counted from here, so a fresh caret starts visible.
  focusTime_ = Time::unscaledTime();
  gFocused = this;
  TextInput::Start();
  if (Engine* e = Engine::current(); e && element()) TextInput::SetRect(e->screenRect(*element()));
  refresh();
  onSelect.Invoke();
}

void InputField::DeactivateInputField() { endEdit(false); }
void InputField::CancelEdit() { endEdit(true); }

void InputField::endEdit(bool cancelled) {
  if (!focused_) return;
  if (cancelled && text_ != original_) {
    text_ = original_;
    caret_ = text_.size();
    onValueChanged.Invoke(text_);
  }
  // Cleared before onEndEdit runs, so a handler that ends the edit again is stopped by the check
  // at the top. The handler runs for cancelled edits too.
  focused_ = false;
  canceled_ = cancelled;
  if (gFocused.get() == this) gFocused.reset();
  TextInput::Stop();
  refresh();
  onEndEdit.Invoke(text_);
}

void InputField::InsertText(const std::string& utf8) {
  if (!focused_ || readOnly) return;
  std::string clean;
  // The cast matters: where char is signed, the bytes of non-ASCII characters are negative and
  // would be dropped as control characters.
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;  // one line: no control characters
  // The limit counts characters, not bytes, and zero or less means none. With a limit of 5 and 3
  // characters present, inserting "éàü" keeps the first two, which are 4 bytes. A text already
  // over the limit leaves no room.
  if (characterLimit > 0) {
    const size_t room = CountChars(text_) >= static_cast<size_t>(characterLimit)
                            ? 0
                            : static_cast<size_t>(characterLimit) - CountChars(text_);
    size_t bytes = 0, chars = 0;
    while (bytes < clean.size() && chars < room) {
      bytes = NextBoundary(clean, bytes);
      ++chars;
    }
    clean.resize(bytes);
  }
  if (clean.empty()) return;
  text_.insert(caret_, clean);
  caret_ += clean.size();
  changed();
}

void InputField::changed() {
  // Handlers run before the redraw, so it shows whatever text they leave behind.
  onValueChanged.Invoke(text_);
  refresh();
}

bool InputField::pointerOverMe() const {
  Engine* e = Engine::current();
  if (!e || !element()) return false;
  const Rect r = e->screenRect(*element());
  const Vec2 p = Input::mousePosition();
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h;
}

void InputField::OnPointerClick(PointerEventData&) {
  if (!focused_) ActivateInputField();
}

void InputField::Update() {
  if (!focused_) return;
  // Escape and Return leave at once, so text typed in the same frame is not inserted.
  if (Input::GetKeyDown(Key::Escape)) {
    CancelEdit();
    return;
  }
  if (Input::GetKeyDown(Key::Return)) {
    DeactivateInputField();
    return;
  }
  if (!Input::inputString().empty()) InsertText(Input::inputString());
  bool moved = false;
  // Typed text went in first, so a Backspace in the same frame works on the text that includes it.
  if (Input::GetKeyDown(Key::Backspace) && caret_ > 0 && !readOnly) {
    const size_t from = PrevBoundary(text_, caret_);
    text_.erase(from, caret_ - from);
    caret_ = from;
    changed();
  }
  if (Input::GetKeyDown(Key::Delete) && caret_ < text_.size() && !readOnly) {
    text_.erase(caret_, NextBoundary(text_, caret_) - caret_);
    changed();
  }
  if (Input::GetKeyDown(Key::Left)) caret_ = PrevBoundary(text_, caret_), moved = true;
  if (Input::GetKeyDown(Key::Right)) caret_ = NextBoundary(text_, caret_), moved = true;
  if (Input::GetKeyDown(Key::Home)) caret_ = 0, moved = true;
  if (Input::GetKeyDown(Key::End)) caret_ = text_.size(), moved = true;
  if (moved) refresh();
  // A press anywhere else ends the edit.
  if (Input::GetMouseButtonDown(0) && static_cast<int>(Time::frameCount()) != focusFrame_ && !pointerOverMe())
    DeactivateInputField();
}

void InputField::LateUpdate() {
  // The composition and the blink change without any key handled here, hence a refresh per frame.
  // Once the caret element exists this goes on without focus and keeps it hidden.
  if (focused_ || caretElement_) refresh();
}

void InputField::refresh() {
  const std::string& comp = TextInput::composition();
  std::string shown = text_;
  if (focused_ && !comp.empty()) shown.insert(caret_, comp);
  if (textComponent) textComponent->text = shown;
  if (placeholder) placeholder->SetActive(shown.empty());
  if (!textComponent || !textComponent->element()) return;
  // A line wider than the field is laid against its right edge while edited, so that the end
  // being typed stays in view (a Mask on the field clips the start).
  if (!alignmentKept_) {
    baseAlignment_ = textComponent->alignment;
    alignmentKept_ = true;
  }
  {
    Engine* e = Engine::current();
    const float scale = e ? e->canvas().scale : 1.f;
    TextKey key;
    key.pixelSize = std::max(1, static_cast<int>(std::lround(textComponent->fontSize * scale)));
    key.style = textComponent->fontStyle;
    key.text = shown;
    // A wrapping text (the profile text) is never wider than the field: it keeps its alignment.
    const bool wide = focused_ && !textComponent->wrap &&
                      TextRenderer::Measure(key).width / scale > textComponent->element()->size().x;
    const int base = static_cast<int>(baseAlignment_);
    textComponent->alignment = wide ? static_cast<TextAnchor>(base - base % 3 + 2) : baseAlignment_;
  }
  if (!caretElement_ && focused_) {
    caretElement_ = textComponent->element()->AddChild("Caret");
    auto* img = caretElement_->add<Image>();
    img->raycastTarget = false;
  }
  if (!focused_) ScrollTo(0);  // a wrapping text shows its start when not edited
  if (!caretElement_) return;
  const float t = Time::unscaledTime() - focusTime_;
  const float phase = std::fmod(t, 1.06f);
  const bool blinkOn = phase < 0.53f;
  caretElement_->SetActive(focused_ && blinkOn);
  if (!focused_) return;
  if (Engine* eng = Engine::current()) eng->RequestFrame(blinkOn ? 0.53f - phase : 1.06f - phase);
  auto* img = caretElement_->get<Image>();
  if (img) img->color = caretColor;
  // The caret: where the text before it ends, placed as the text's alignment places the block
  // and, for a wrapping text, on the line that text ends on.
  Engine* e = Engine::current();
  const float scale = e ? e->canvas().scale : 1.f;
  const Vec2 size = textComponent->element()->size();
  TextKey key;
  key.pixelSize = std::max(1, static_cast<int>(std::lround(textComponent->fontSize * scale)));
  key.style = textComponent->fontStyle;
  key.text = shown;
  key.lineSpacing = textComponent->lineSpacing;
  const int h = static_cast<int>(textComponent->alignment) % 3;
  const int v = static_cast<int>(textComponent->alignment) / 3;
  key.align = h;
  if (textComponent->wrap) key.wrapWidth = std::max(1, static_cast<int>(std::floor(size.x * scale + 0.5f)));
  const TextCaret at = TextRenderer::CaretAt(key, caret_ + (focused_ ? comp.size() : 0));
  const TextSize block = TextRenderer::Measure(key);
  const float blockW = block.width / scale, blockH = block.height / scale;
  const float x0 = h == 0 ? 0 : h == 1 ? (size.x - blockW) / 2 : size.x - blockW;
  const float caretH = textComponent->fontSize * 1.25f;
  const float lineH = at.lineHeight > 0 ? at.lineHeight / scale : caretH;
  // From the rect's top: where the block starts, then the caret's line, centred on its glyphs
  // (the last line of a block is as tall as the font, the others a line's step).
  const float top = v == 0 ? 0 : v == 1 ? (size.y - blockH) / 2 : size.y - blockH;
  const float glyphsH = block.lines > 0 ? blockH - (block.lines - 1) * lineH : caretH;
  const float y = top + at.y / scale + glyphsH / 2;
  if (textComponent->wrap) {
    // Lines below the field's rect: the text moves up until the caret's line is in view (a Mask
    // around it clips the rest), and no further than its last line.
    const float view = size.y, lineTop = y - glyphsH / 2, lineBottom = y + glyphsH / 2;
    float scroll = scroll_;
    if (lineBottom - scroll > view) scroll = lineBottom - view;
    if (lineTop < scroll) scroll = lineTop;
    ScrollTo(std::clamp(scroll, 0.f, std::max(0.f, top + blockH - view)));
  }
  caretElement_->setAnchors({0, 1}, {0, 1}).setPivot({0, 0.5f});
  caretElement_->setSizeDelta({2, caretH});
  caretElement_->setAnchoredPosition({x0 + at.x / scale, -y});
}

void InputField::ScrollTo(float y) {
  if (!textComponent || !textComponent->element() || !textComponent->wrap || y == scroll_) return;
  Element* e = textComponent->element();
  e->setAnchoredPosition({e->rt.anchoredPosition.x, e->rt.anchoredPosition.y + y - scroll_});
  scroll_ = y;
}

void InputField::OnDisable() {
  // Ends the edit without cancelling, so the typed text is kept.
  if (focused_) DeactivateInputField();
}

void InputField::OnDestroy() {
  // Only gives up the shared focus and text input; no handlers are called during destruction.
  if (gFocused.get() == this) {
    gFocused.reset();
    TextInput::Stop();
  }
}

}  // namespace lv

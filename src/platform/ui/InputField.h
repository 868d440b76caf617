// InputField: editable text, one line or (with a wrapping textComponent) several. A tap focuses it (system
// text input starts, with the IME's composition shown inline); typing inserts at the caret; Backspace,
// Delete, Left, Right, Home and End edit; Return or a tap elsewhere ends the edit; Escape cancels it,
// restoring the text it had when focused. Events, in order: onValueChanged for every change, then onEndEdit
// once per edit with wasCanceled() telling whether Escape ended it.
//
// Layout: textComponent shows the text, placeholder (optional) shows while it is empty, and a
// caret child is created on first focus. A wrapping text taller than its rect is moved up while
// edited so that the caret's line stays in view: lay it inside a Mask (kit::InputLook.multiLine).
#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Input.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Text.h"

namespace lv {

class Text;
class Element;

class InputField : public Behaviour, public IPointerClickHandler {
 public:
  Text* textComponent = nullptr;
  Element* placeholder = nullptr;
  int characterLimit = 0;  // in characters; 0 = none
  bool interactable = true;
  bool readOnly = false;
  Color caretColor{0.1f, 0.15f, 0.25f, 1};

  Signal<> onSelect;  // an edit begins (the field took the focus)
  Signal<const std::string&> onValueChanged;
  Signal<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (fires onValueChanged when it changes); the caret goes to the end.
  void setText(const std::string& t);
  // Without firing events (screens filling a field).
  void SetTextWithoutNotify(const std::string& t);

  bool isFocused() const { return focused_; }
  bool wasCanceled() const { return canceled_; }
  size_t caretPosition() const { return caret_; }  // byte offset, on a character boundary
  void setCaretPosition(size_t bytes);

  void ActivateInputField();
  // Ends the edit: onEndEdit with wasCanceled() false.
  void DeactivateInputField();
  // Ends the edit as Escape does: text restored, onEndEdit with wasCanceled() true.
  void CancelEdit();
  // Typed text at the caret (what the system's text input delivers).
  void InsertText(const std::string& utf8);

  static InputField* focused();

  void OnPointerClick(PointerEventData&) override;
  void Update() override;
  void LateUpdate() override;
  // Keys wake the loop; the caret asks for the frames of its blinks.
  bool NeedsEveryFrame() const override { return false; }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void changed();
  void endEdit(bool cancelled);
  void refresh();
  bool pointerOverMe() const;
  // Moves a wrapping text up by y units from where the layout put it.
  void ScrollTo(float y);

  std::string text_, original_;
  size_t caret_ = 0;
  bool focused_ = false;
  bool canceled_ = false;
  int focusFrame_ = -1;
  TextAnchor baseAlignment_{};
  bool alignmentKept_ = false;
  float focusTime_ = 0;
  Element* caretElement_ = nullptr;
  float scroll_ = 0;  // how far a wrapping text is moved up to keep the caret's line in view
};

}  // namespace lv

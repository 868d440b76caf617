// Input: the events a backend delivers (pointer, wheel, keys, text, app state), the pointer
// handler interfaces that components implement, and the per-frame key state.
//
// Pointer events arrive in screen pixels (y-down). The EventSystem (EventSystem.h) raycasts
// them against the scene and calls the handler interfaces below on the front-most element
// that implements them, bubbling to parents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace lv {

class Element;

enum class Key {
  Unknown,
  Escape,  // also the Android back key: the game's back key
  Return,
  Backspace,
  Delete,
  Tab,
  Space,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct InputEvent {
  enum class Type {
    PointerDown,
    PointerMove,
    PointerUp,
    PointerCancel,  // the pointer went away (touch cancelled, window lost focus)
    Wheel,          // delta in `wheel` (positive y = away from the user)
    KeyDown,
    KeyUp,
    Text,   // UTF-8 text typed (after the IME), in `text`
    Pause,  // application sent to the background
    Resume,
    FocusGained,  // the window takes the keyboard focus (it is the one the user works in)
    FocusLost,
    Quit,    // window closed / system asked to quit
    Resize,  // new window size in pixels in `size`
  };
  Type type = Type::PointerMove;
  int pointerId = 0;  // 0 = mouse or first finger
  Vec2 position;      // screen pixels
  Vec2 wheel;
  Key key = Key::Unknown;
  bool repeat = false;
  std::string text;
  Vec2 size;

  static InputEvent Pointer(Type t, Vec2 screenPos, int id = 0) {
    InputEvent e;
    e.type = t;
    e.position = screenPos;
    e.pointerId = id;
    return e;
  }
  static InputEvent KeyEvent(Type t, Key k) {
    InputEvent e;
    e.type = t;
    e.key = k;
    return e;
  }
};

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // screen pixels
  Vec2 delta;          // since the previous event of this pointer, screen pixels
  Vec2 pressPosition;  // where the press began
  Vec2 scrollDelta;
  bool dragging = false;
  bool eligibleForClick = false;
  Element* pointerPress = nullptr;           // element whose handler got OnPointerDown
  Element* pointerDrag = nullptr;            // element whose handler gets the drag
  Element* pointerCurrentRaycast = nullptr;  // front-most hit under the pointer now
  Element* pointerPressRaycast = nullptr;    // front-most hit when pressed
  bool used = false;
  void Use() { used = true; }
  // The pointer in canvas units (y-up), and the canvas scale.
  Vec2 canvasPosition() const;
  Vec2 canvasDelta() const;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData&) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData&) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData&) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData&) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData&) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData&) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData&) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData&) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData&) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData&) = 0;
};

// Keys, text and pointer state of the current frame (polling style).
class Input {
 public:
  static bool GetKeyDown(Key k);  // pressed this frame
  static bool GetKeyUp(Key k);
  static bool GetKey(Key k);                // held
  static const std::string& inputString();  // text typed this frame
  static bool GetMouseButtonDown(int button = 0);
  static bool GetMouseButtonUp(int button = 0);
  static bool GetMouseButton(int button = 0);
  static Vec2 mousePosition();  // screen pixels of the primary pointer
  // The back key (Escape, Android back) was pressed this frame.
  static bool backPressed() { return GetKeyDown(Key::Escape); }
};

struct InputState {
  std::vector<Key> down, up, held;
  std::string text;
  bool mouseDown = false, mouseUp = false, mouseHeld = false;
  Vec2 mouse;
  void beginFrame() {
    down.clear();
    up.clear();
    text.clear();
    mouseDown = mouseUp = false;
  }
};

}  // namespace lv

// Typing that arrives all at once (the browser page's hidden input element, which takes the
// phone keyboard's edits) handed to the client a frame's worth at a time. An input field reads
// a frame's typed text before its keys and each key once a frame, so a frame carries either a
// run of text or one key, pressed and released: an autocorrection ("teh" becomes "the": two
// backspaces, then "he") then lands as it was made.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/engine/Input.h"

namespace lv {

class KeyboardFeed {
 public:
  void text(std::string utf8);
  void key(Key k);
  // Appends this frame's share to `out`; nothing when the feed is empty.
  void drain(std::vector<InputEvent>& out);
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }

 private:
  struct Item {
    Key key = Key::Unknown;  // Unknown: text
    std::string text;
  };
  std::deque<Item> items_;
};

}  // namespace lv

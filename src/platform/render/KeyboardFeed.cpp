#include "platform/render/KeyboardFeed.h"

#include <utility>

namespace lv {

void KeyboardFeed::text(std::string utf8) {
  if (utf8.empty()) return;
  if (!items_.empty() && items_.back().key == Key::Unknown)
    items_.back().text += utf8;
  else
    items_.push_back({Key::Unknown, std::move(utf8)});
}

void KeyboardFeed::key(Key k) {
  if (k != Key::Unknown) items_.push_back({k, {}});
}

void KeyboardFeed::drain(std::vector<InputEvent>& out) {
  if (items_.empty()) return;
  Item item = std::move(items_.front());
  items_.pop_front();
  if (item.key == Key::Unknown) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = std::move(item.text);
    out.push_back(std::move(e));
    return;
  }
  out.push_back(InputEvent::KeyEvent(InputEvent::Type::KeyDown, item.key));
  out.push_back(InputEvent::KeyEvent(InputEvent::Type::KeyUp, item.key));
}

}  // namespace lv

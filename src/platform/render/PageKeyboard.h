// The browser page's keyboard: a hidden input element of the page (web/lettrovex-page.js) has
// the focus while the client takes text, so that a phone brings up its on-screen keyboard, and
// what is typed there comes back through the feed. Browser build only.
#pragma once

#include "platform/render/KeyboardFeed.h"

namespace lv {

KeyboardFeed& PageKeyboardFeed();
// Focuses (shown) or blurs the page's input element; a blur drops typing not yet handed on.
void ShowPageKeyboard(bool shown);

}  // namespace lv

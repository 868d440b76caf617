#include "match/BoardKeyboard.h"

#include <algorithm>
#include <map>

#include "core/GlobalData.h"
#include "core/LVColor.h"
#include "core/Singleton.h"
#include "match/BoardTile.h"
#include "match/DataBoard.h"
#include "match/PanelHandlerBoard.h"
#include "match/PlayerTile.h"
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/engine/Input.h"
#include "platform/services/Utf8.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace lv {

namespace {

DataBoard* Board() {
  GlobalData* g = GlobalData::Instance();
  return g && g->board ? g->board.get() : nullptr;
}

// Turkish capitals of the letters whose capital is not the ASCII one or is outside ASCII.
const std::map<char32_t, char32_t>& TurkishCapitals() {
  static const std::map<char32_t, char32_t> m = {{U'i', U'İ'}, {U'ı', U'I'}, {U'ç', U'Ç'}, {U'ğ', U'Ğ'},
                                                 {U'ö', U'Ö'}, {U'ş', U'Ş'}, {U'ü', U'Ü'}};
  return m;
}

std::string Utf8Of(char32_t cp) {
  std::u16string units;
  if (cp >= 0x10000) {
    cp -= 0x10000;
    units = {static_cast<char16_t>(0xD800 + (cp >> 10)), static_cast<char16_t>(0xDC00 + (cp & 0x3FF))};
  } else {
    units = {static_cast<char16_t>(cp)};
  }
  return Utf16ToUtf8(units);
}

}  // namespace

BoardKeyboard::Hooks& BoardKeyboard::hooks() {
  static Hooks wired;
  return wired;
}

BoardKeyboard* BoardKeyboard::Instance() { return SingleInstance<BoardKeyboard>::Get(); }

void BoardKeyboard::Awake() {
  if (!SingleInstance<BoardKeyboard>::Claim(this)) {
    duplicate_ = true;
    return;
  }
  // The frame on the chosen cell; it never takes a touch, so taps still reach the cell.
  cursor_ = element()->AddChild("KeyboardCursor");
  Image* frame = cursor_->add<Image>();
  frame->setSprite("rounded_small");
  const auto main = LVColor::defaultTheme.Main();
  frame->color = Color{main.rf(), main.gf(), main.bf(), 0.45f};
  frame->raycastTarget = false;
  Element* arrow = cursor_->AddChild("Arrow");
  arrow->setAnchors({0.55f, 0}, {1, 0.45f});
  arrow_ = arrow->add<Text>("", 14);
  arrow_->fontStyle = FontStyle::Bold;
  arrow_->color = Color::White();
  arrow_->raycastTarget = false;
  cursor_->SetActive(false);
}

void BoardKeyboard::OnDisable() {
  if (textInput_) TextInput::Stop();
  textInput_ = false;
}

void BoardKeyboard::OnDestroy() { OnDisable(); }

int32_t BoardKeyboard::boardSize() const {
  const DataBoard* b = Board();
  return b ? b->size : 0;
}

bool BoardKeyboard::cellFree(int32_t c, int32_t r) const {
  const DataBoard* b = Board();
  return b && b->inside(c, r) && b->letterAt(c, r).empty();
}

void BoardKeyboard::ShowCursor() {
  if (!cursor_ || !board) return;
  BoardTile* tile = hasCursor() ? board->GetBoardTileAt(cursorCol, cursorRow) : nullptr;
  if (!tile) {
    ClearCursor();
    return;
  }
  cursor_->SetParent(tile->element(), false);
  cursor_->stretch();
  cursor_->SetAsLastSibling();
  cursor_->SetActive(true);
  arrow_->text = vertical ? "↓" : "→";
  // Letters arrive as typed text (with the system's keyboard layout and IME) while a cell is
  // chosen, as they do for an input field; an input field that had the focus meanwhile may have
  // stopped it.
  if (!TextInput::active()) TextInput::Start();
  textInput_ = true;
}

void BoardKeyboard::ClearCursor() {
  cursorCol = cursorRow = -1;
  if (cursor_) {
    cursor_->SetActive(false);
    cursor_->SetParent(element(), false);
  }
  if (textInput_) TextInput::Stop();
  textInput_ = false;
}

void BoardKeyboard::ChooseCell(int32_t c, int32_t r) {
  const DataBoard* b = Board();
  if (duplicate_ || !b || !b->inside(c, r)) return;
  if (c == cursorCol && r == cursorRow) {
    vertical = !vertical;
  } else {
    cursorCol = c;
    cursorRow = r;
  }
  ShowCursor();
}

void BoardKeyboard::MoveCursor(int32_t dc, int32_t dr) {
  const int32_t n = boardSize();
  if (n <= 0) return;
  if (!hasCursor()) {
    cursorCol = cursorRow = n / 2;
  } else {
    cursorCol = std::clamp(cursorCol + dc, 0, n - 1);
    cursorRow = std::clamp(cursorRow + dr, 0, n - 1);
  }
  ShowCursor();
}

std::string BoardKeyboard::Capital(const std::string& typed, const std::string& lang) {
  std::u16string units;
  if (!Utf8ToUtf16(typed, units) || units.empty()) return typed;
  char32_t cp = units[0];
  if (units.size() == 2 && cp >= 0xD800 && cp < 0xDC00)
    cp = 0x10000 + ((cp - 0xD800) << 10) + (units[1] - 0xDC00);
  if (lang == "tr") {
    auto it = TurkishCapitals().find(cp);
    if (it != TurkishCapitals().end()) return Utf8Of(it->second);
  }
  if (cp >= U'a' && cp <= U'z') return std::string(1, static_cast<char>(cp - U'a' + U'A'));
  return typed;
}

bool BoardKeyboard::TypeLetter(const std::string& typed) {
  const DataBoard* b = Board();
  if (duplicate_ || !board || !b || !hasCursor()) return false;
  const std::string capital = Capital(typed, b->lang);
  PlayerTile* tile = nullptr;
  for (const std::string& wanted : {typed, capital}) {
    for (PlayerTile* t : board->playerLetters)
      if (!t->isPlaced() && !t->letter.empty() && t->letter == wanted) {
        tile = t;
        break;
      }
    if (tile) break;
  }
  if (!tile) return false;
  const int32_t dc = vertical ? 0 : 1, dr = vertical ? 1 : 0;
  int32_t c = cursorCol, r = cursorRow;
  while (b->inside(c, r) && !cellFree(c, r)) c += dc, r += dr;
  if (!b->inside(c, r)) return false;
  BoardTile* cell = board->GetBoardTileAt(c, r);
  if (!cell) return false;
  tile->HitToBoardTile(cell);
  if (tile->placedCol != c || tile->placedRow != r) return false;
  typed_.push_back({tile, c, r});
  if (b->inside(c + dc, r + dr)) {
    cursorCol = c + dc;
    cursorRow = r + dr;
  } else {
    cursorCol = c;
    cursorRow = r;
  }
  ShowCursor();
  return true;
}

bool BoardKeyboard::TakeBackLast() {
  if (!board) return false;
  while (!typed_.empty()) {
    const Typed last = typed_.back();
    typed_.pop_back();
    // A tile moved by touch since it was typed is no longer the keyboard's to take back.
    if (last.tile->placedCol != last.col || last.tile->placedRow != last.row) continue;
    last.tile->ResetPosition();
    PanelHandlerBoard::PlaySound(PanelHandlerBoard::Sound::LetterTaken);
    board->UpdatePlayedStatus();
    cursorCol = last.col;
    cursorRow = last.row;
    ShowCursor();
    return true;
  }
  return false;
}

bool BoardKeyboard::ReturnAll() {
  if (!board) return false;
  bool placed = false;
  for (const PlayerTile* t : board->playerLetters) placed = placed || t->isPlaced();
  const bool used = placed || hasCursor();
  if (placed) board->ButtonClick_ResetPlayerLettersPositions();
  typed_.clear();
  ClearCursor();
  return used;
}

void BoardKeyboard::Reset() {
  typed_.clear();
  ClearCursor();
  if (board && board->letterPlaces)
    for (size_t i = 0; i < slotAnchors_.size(); ++i)
      if (Element* slot = board->letterPlaces->child(i))
        slot->setAnchors(slotAnchors_[i].first, slotAnchors_[i].second);
}

void BoardKeyboard::Update() {
  if (duplicate_ || !board) return;
  if (InputField::focused() != nullptr) return;
  if (hooks().blocked && hooks().blocked()) return;
  if (Input::GetKeyDown(Key::Left)) MoveCursor(-1, 0);
  if (Input::GetKeyDown(Key::Right)) MoveCursor(1, 0);
  if (Input::GetKeyDown(Key::Up)) MoveCursor(0, -1);
  if (Input::GetKeyDown(Key::Down)) MoveCursor(0, 1);
  if (Input::GetKeyDown(Key::Tab) && hasCursor()) {
    vertical = !vertical;
    ShowCursor();
  }
  if (Input::GetKeyDown(Key::Backspace)) TakeBackLast();
  if (Input::GetKeyDown(Key::Return) && board->buttonPlayTheRaund && board->buttonPlayTheRaund->interactable)
    board->ButtonClick_PlayTheRaund();
  if (Input::GetKeyDown(Key::Space)) Shuffle();
  // Typed text, one character at a time; the space of the shuffle key arrives here too.
  const std::string& text = Input::inputString();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const auto* start = p;
    const uint32_t cp = DecodeUtf8(p, end);
    if (cp == kInvalidCodePoint || cp <= U' ') continue;
    TypeLetter(std::string(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start)));
  }
}

bool BoardKeyboard::Shuffle() {
  if (!board || !board->letterPlaces) return false;
  if (slotAnchors_.empty())
    for (size_t i = 0; i < std::min(board->letterPlaces->childCount(), board->playerLetters.size()); ++i)
      slotAnchors_.emplace_back(board->letterPlaces->child(i)->rt.anchorMin,
                                board->letterPlaces->child(i)->rt.anchorMax);
  std::vector<Element*> slots;
  std::vector<std::pair<Vec2, Vec2>> places;
  std::vector<std::string> before;
  for (PlayerTile* t : board->playerLetters) {
    Element* slot = board->letterPlaces->child(static_cast<size_t>(t->index));
    if (t->isPlaced() || !slot || t->element()->parent() != slot) continue;
    slots.push_back(slot);
    places.emplace_back(slot->rt.anchorMin, slot->rt.anchorMax);
  }
  if (slots.size() < 2) return false;
  // The letters in the order they show, to tell a real reorder from one that looks the same.
  auto shown = [&] {
    std::vector<std::pair<float, std::string>> order;
    for (Element* slot : slots) {
      std::string letter;
      for (PlayerTile* t : board->playerLetters)
        if (t->element()->parent() == slot) letter = t->letter;
      order.emplace_back(slot->rt.anchorMin.x, letter);
    }
    std::sort(order.begin(), order.end());
    std::vector<std::string> out;
    for (auto& o : order) out.push_back(o.second);
    return out;
  };
  before = shown();
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::shuffle(places.begin(), places.end(), rng_);
    for (size_t i = 0; i < slots.size(); ++i) slots[i]->setAnchors(places[i].first, places[i].second);
    if (shown() != before) return true;
  }
  return false;  // every letter on the rack is the same
}

}  // namespace lv

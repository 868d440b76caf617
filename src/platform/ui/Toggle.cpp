/*
 * Switches toggles and keeps the members of a group exclusive. Both public setters end in
 * Toggle::set, which refuses to leave a strict group with none on, updates the graphic and lets
 * the group switch the others off before the toggle's own listeners run. Toggle and group hold
 * plain pointers to each other, so each destructor unlinks itself from the other side.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/engine/Element.h"

namespace lv {

Toggle::~Toggle() {
  if (group_) group_->remove(this);
}

bool Toggle::IsInteractable() const {
  return interactable && isActiveAndEnabled() && element() && element()->groupsInteractable();
}

void Toggle::setGroup(ToggleGroup* g) {
  if (g == group_) return;
  if (group_) group_->remove(this);
  group_ = g;
  if (group_) {
    group_->add(this);
    // A toggle that joins while on wins: members that were on are switched off and their listeners
    // told.
    if (isOn_) group_->turnedOn(this, true);
  }
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
  if (on == isOn_) return;
  // The last toggle on in a group that must keep one stays on.
  if (!on && group_ && !group_->allowSwitchOff && group_->ActiveToggle() == this) {
    bool otherOn = false;
    for (Toggle* t : group_->toggles_) otherOn |= (t != this && t->isOn_);
    if (!otherOn) return;
  }
  isOn_ = on;
  refresh();
  // isOn_ is already true here, so listeners of the toggles being switched off find the new one
  // on.
  if (on && group_) group_->turnedOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::refresh() {
  if (graphic) graphic->SetActive(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) setIsOn(!isOn_);
}

ToggleGroup::~ToggleGroup() {
  for (Toggle* t : toggles_) t->group_ = nullptr;
}

void ToggleGroup::add(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::remove(Toggle* t) { std::erase(toggles_, t); }

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : toggles_)
    if (t->isOn_) return t;
  return nullptr;
}

void ToggleGroup::turnedOn(Toggle* on, bool notify) {
  for (Toggle* t : toggles_) {
    if (t == on || !t->isOn_) continue;
    t->isOn_ = false;
    t->refresh();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  // set() would refuse to switch off the last toggle of a strict group, so the rule is lifted for
  // the loop and then put back.
  const bool keep = allowSwitchOff;
  allowSwitchOff = true;
  for (Toggle* t : toggles_) t->set(false, notify);
  allowSwitchOff = keep;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff && !toggles_.empty() && !AnyTogglesOn()) toggles_.front()->set(true, true);
}

}  // namespace lv

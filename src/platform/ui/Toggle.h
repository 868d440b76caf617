// Toggle: an on/off control; a tap flips it. `graphic` (the check mark) is shown while on.
// In a ToggleGroup exactly one toggle is on (unless the group allows switching all off):
// turning one on turns the others off, and the one that is on cannot be tapped off.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Input.h"
#include "platform/engine/Signal.h"

namespace lv {

class Element;
class ToggleGroup;

class Toggle : public Behaviour, public IPointerClickHandler {
 public:
  ~Toggle() override;
  Element* graphic = nullptr;
  bool interactable = true;
  Signal<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return group_; }
  void setGroup(ToggleGroup* g);
  bool IsInteractable() const;

  void OnPointerClick(PointerEventData&) override;
  void Awake() override { refresh(); }

 private:
  friend class ToggleGroup;
  void set(bool on, bool notify);
  void refresh();
  bool isOn_ = false;
  ToggleGroup* group_ = nullptr;
};

class ToggleGroup : public Component {
 public:
  ~ToggleGroup() override;
  bool allowSwitchOff = false;

  const std::vector<Toggle*>& toggles() const { return toggles_; }
  bool AnyTogglesOn() const;
  Toggle* ActiveToggle() const;  // the first one that is on
  void SetAllTogglesOff(bool notify = true);
  // With switching off not allowed and none on, turns the first one on.
  void EnsureValidState();

 private:
  friend class Toggle;
  void add(Toggle* t);
  void remove(Toggle* t);
  void turnedOn(Toggle* t, bool notify);
  std::vector<Toggle*> toggles_;
};

}  // namespace lv

// The interface every element of an LVDataContainer provides: a text key and a sort number.
#pragma once

#include <string>

namespace lv {

class LVDataObjectBase {
 public:
  virtual ~LVDataObjectBase() = default;

  // The record's key (a player id, a message id, a photo id...).
  virtual std::string itemId() const = 0;
  // The record's sort number, usually a time in seconds since the epoch.
  virtual double sortValue() const = 0;

  // Elements compare by sort value, ascending: -1, 0 or 1.
  int CompareTo(const LVDataObjectBase& other) const {
    const double a = sortValue();
    const double b = other.sortValue();
    return a < b ? -1 : (b < a ? 1 : 0);
  }

 protected:
  LVDataObjectBase() = default;
  LVDataObjectBase(const LVDataObjectBase&) = default;
  LVDataObjectBase& operator=(const LVDataObjectBase&) = default;
};

}  // namespace lv

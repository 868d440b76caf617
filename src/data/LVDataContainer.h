// Records by text key, kept in a display order: the order of first arrival (insertion mode) or
// sorted by the number each record supplies (sorted mode). T is either a plain value that
// derives from LVDataObjectBase (photos, likes) or a std::shared_ptr to a shared record.
#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Utility.h"
#include "data/LVDataObjectBase.h"

namespace lv {

namespace detail {
template <class T>
struct LVDataElement {
  static const LVDataObjectBase* Get(const T& item) { return &item; }
};
template <class U>
struct LVDataElement<std::shared_ptr<U>> {
  static const LVDataObjectBase* Get(const std::shared_ptr<U>& item) { return item.get(); }
};
}  // namespace detail

template <class T>
class LVDataContainer {
 public:
  // In insertion mode a reversed container puts new keys at the front; in sorted mode it sorts
  // descending.
  bool reversed = false;
  // True: the order is rebuilt by sort value after every addition.
  bool needActiveSort = false;
  // Largest and smallest sort value ever added; they only widen (removals keep them). They start
  // beyond any real time so that the first addition sets both.
  double sortValMax = 0;
  double sortValMin = 0;

  explicit LVDataContainer(bool reversed_ = false, bool needActiveSort_ = false)
      : reversed(reversed_), needActiveSort(needActiveSort_) {
    const double now = Utility::GetCurrentTime();
    sortValMax = -2 * now;
    sortValMin = 2 * now;
  }

  void AddItem(const T& item) {
    const LVDataObjectBase* base = detail::LVDataElement<T>::Get(item);
    if (base == nullptr) return;  // an empty shared record has no key
    const std::string key = base->itemId();
    auto found = data_.find(key);
    if (found == data_.end()) {
      data_.emplace(key, item);
      dataKeys_.push_back(key);
    } else {
      found->second = item;  // replaced; keeps its place in the enumeration of data
    }
    const double value = base->sortValue();
    if (value > sortValMax) sortValMax = value;
    if (value < sortValMin) sortValMin = value;
    if (needActiveSort) {
      Sort();
      return;
    }
    if (std::find(order_.begin(), order_.end(), key) != order_.end()) return;
    if (reversed) {
      order_.insert(order_.begin(), key);
    } else {
      order_.push_back(key);
    }
  }

  // Write through a key: the record's own itemId is used, not the given key.
  void Set(const std::string& /*key*/, const T& item) { AddItem(item); }

  // The record under key, or an empty T (nullptr for shared records) when absent.
  T Get(const std::string& key) const {
    auto found = data_.find(key);
    return found == data_.end() ? T{} : found->second;
  }
  T operator[](const std::string& key) const { return Get(key); }
  T operator[](const char* key) const { return Get(key); }

  // The record at a position of the display order; an empty T at or past Count. A negative
  // index is a programming error.
  T At(int index) const {
    if (index < 0) throw std::out_of_range("LVDataContainer: negative index");
    if (static_cast<size_t>(index) >= order_.size()) return T{};
    return Get(order_[static_cast<size_t>(index)]);
  }
  T operator[](int index) const { return At(index); }

  std::vector<std::string> Keys() const { return order_; }

  std::vector<T> Values() const {
    std::vector<T> values;
    values.reserve(order_.size());
    for (const auto& key : order_) values.push_back(Get(key));
    return values;
  }

  bool HasKey(const std::string& key) const {
    return std::find(order_.begin(), order_.end(), key) != order_.end();
  }

  int Count() const { return static_cast<int>(order_.size()); }

  // Rebuilds the order by sort value. Records with equal values keep the enumeration order of
  // data among themselves, in both directions.
  void Sort() {
    struct Entry {
      double value;
      const std::string* key;
    };
    std::vector<Entry> entries;
    entries.reserve(dataKeys_.size());
    for (const auto& key : dataKeys_) {
      // Taken once per record: a value may depend on the time (hot players), and the order must
      // not see it change half-way.
      double value = detail::LVDataElement<T>::Get(data_.at(key))->sortValue();
      if (std::isnan(value)) value = -std::numeric_limits<double>::infinity();
      entries.push_back({value, &key});
    }
    if (reversed) {
      std::stable_sort(entries.begin(), entries.end(),
                       [](const Entry& a, const Entry& b) { return a.value > b.value; });
    } else {
      std::stable_sort(entries.begin(), entries.end(),
                       [](const Entry& a, const Entry& b) { return a.value < b.value; });
    }
    std::vector<std::string> order;
    order.reserve(entries.size());
    for (const auto& entry : entries) order.push_back(*entry.key);
    order_ = std::move(order);
  }

  void RemoveItem(const T& item) {
    const LVDataObjectBase* base = detail::LVDataElement<T>::Get(item);
    if (base != nullptr) RemoveItemWithKey(base->itemId());
  }

  void RemoveItemWithKey(const std::string& key) {
    if (data_.erase(key) == 0) return;
    dataKeys_.erase(std::find(dataKeys_.begin(), dataKeys_.end(), key));
    auto inOrder = std::find(order_.begin(), order_.end(), key);
    if (inOrder != order_.end()) order_.erase(inOrder);
  }

  void RemoveAll() {
    data_.clear();
    dataKeys_.clear();
    order_.clear();
  }

  // Enumeration walks a copy taken when it starts, so the container may change meanwhile.
  class iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(std::shared_ptr<const std::vector<T>> items) : items_(std::move(items)) {}
    const T& operator*() const { return (*items_)[index_]; }
    const T* operator->() const { return &(*items_)[index_]; }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(std::default_sentinel_t) const { return !items_ || index_ >= items_->size(); }

   private:
    std::shared_ptr<const std::vector<T>> items_;
    size_t index_ = 0;
  };
  iterator begin() const { return iterator(std::make_shared<const std::vector<T>>(Values())); }
  std::default_sentinel_t end() const { return {}; }

 private:
  std::unordered_map<std::string, T> data_;
  std::vector<std::string> dataKeys_;  // the enumeration order of data: first insertion
  std::vector<std::string> order_;     // the display order; holds exactly the keys of data
};

}  // namespace lv

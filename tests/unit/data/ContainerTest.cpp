/*
 * Fills a keyed, ordered container with small records and checks the order in which keys,
 * iteration and Values() give them back. Two constructor flags, reversed first and sorted second,
 * pick the order, and the parameterised suite runs all four combinations. The single tests then
 * cover lookups outside the contents, the running bounds of the sort values, removal, and changes
 * made during a walk. Records are held by shared pointer, so a replaced record can be told from
 * its successor by identity.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Utility.h"
#include "data/DataPlayer.h"
#include "data/LVDataContainer.h"

namespace lv {
namespace {

// The key and the ordering number are set independently, so a test can repeat a key with a new
// value or give several keys the same value.
struct Rec : LVDataObjectBase {
  Rec(std::string k, double v) : key(std::move(k)), value(v) {}
  std::string key;
  double value;
  std::string itemId() const override { return key; }
  double sortValue() const override { return value; }
};
using Shared = LVDataContainer<std::shared_ptr<Rec>>;

// Each call makes a new object, so two records with the same key still compare unequal as
// pointers.
std::shared_ptr<Rec> R(const std::string& key, double value) { return std::make_shared<Rec>(key, value); }

// One row of the order suite: adds is applied from first to last, and expected lists the keys from
// front to back once all of them are in.
struct Mode {
  const char* name;
  bool reversed;
  bool sorted;
  std::vector<std::pair<std::string, double>> adds;
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Mode;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Mode& mode, std::ostream* os) { *os << mode.name; }

class ContainerOrder : public ::testing::TestWithParam<Mode> {};

TEST_P(ContainerOrder, KeepsTheDisplayOrder) {
  const Mode& mode = GetParam();
  Shared container(mode.reversed, mode.sorted);
  for (const auto& [key, value] : mode.adds) container.AddItem(R(key, value));
  EXPECT_EQ(container.Keys(), mode.expected);
  // In rows that add a key twice this also proves that a replacement does not grow the container:
  // four adds with "a" repeated leave three.
  EXPECT_EQ(container.Count(), static_cast<int>(mode.expected.size()));
  std::vector<std::string> walked;
  for (const auto& item : container) walked.push_back(item->key);
  EXPECT_EQ(walked, mode.expected);
  std::vector<std::string> values;
  for (const auto& item : container.Values()) values.push_back(item->key);
  EXPECT_EQ(values, mode.expected);
}

// Descending order is not ascending order read backwards. With x=1, a=5, y=9, b=5, c=5 the result
// is y, a, b, c, x: the values fall, but the three fives stay in arrival order. When sorted, a
// replaced record is placed by its new value, so "a" going from 1 to 4 moves behind b=2 and c=3.
// The row names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, ContainerOrder,
    ::testing::Values(
        Mode{"InsertionAppends", false, false, {{"a", 3}, {"b", 1}, {"c", 2}}, {"a", "b", "c"}},
        Mode{
            "ReversedInsertionPutsNewestFirst", true, false, {{"a", 3}, {"b", 1}, {"c", 2}}, {"c", "b", "a"}},
        Mode{"SortedAscending", false, true, {{"a", 3}, {"b", 1}, {"c", 2}}, {"b", "c", "a"}},
        Mode{"SortedDescending", true, true, {{"a", 3}, {"b", 1}, {"c", 2}}, {"a", "c", "b"}},
        Mode{"EqualValuesKeepArrivalAscending", false, true, {{"a", 5}, {"b", 5}, {"c", 5}}, {"a", "b", "c"}},
        Mode{"EqualValuesKeepArrivalDescending", true, true, {{"a", 5}, {"b", 5}, {"c", 5}}, {"a", "b", "c"}},
        Mode{"EqualValuesAmongOthersDescending",
             true,
             true,
             {{"x", 1}, {"a", 5}, {"y", 9}, {"b", 5}, {"c", 5}},
             {"y", "a", "b", "c", "x"}},
        Mode{"ReplacedRecordMovesWhenSorted",
             false,
             true,
             {{"a", 1}, {"b", 2}, {"c", 3}, {"a", 4}},
             {"b", "c", "a"}},
        Mode{"ReplacedRecordStaysInInsertion",
             false,
             false,
             {{"a", 1}, {"b", 2}, {"c", 3}, {"a", 4}},
             {"a", "b", "c"}},
        Mode{"ReplacedRecordStaysInReversedInsertion",
             true,
             false,
             {{"a", 1}, {"b", 2}, {"a", 4}},
             {"b", "a"}},
        // A replaced record keeps its place in the enumeration of data, so among equal values
        // it still comes where it first arrived.
        Mode{"ReplacedKeepsItsTiePlace", true, true, {{"a", 5}, {"b", 5}, {"a", 5}}, {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Container, ReplacedRecordIsTheNewOne) {
  for (bool sorted : {false, true}) {
    Shared container(false, sorted);
    container.AddItem(R("a", 1));
    auto second = R("a", 2);
    container.AddItem(second);
    EXPECT_EQ(container.Count(), 1);
    // Compares pointers, so an old record updated in place would not pass.
    EXPECT_EQ(container["a"], second);
    EXPECT_EQ(container[0], second);
  }
}

TEST(Container, IndexersOutsideTheOrder) {
  Shared container(false, false);
  container.AddItem(R("a", 1));
  // An index equal to Count() is one past the last record and yields null, as an unknown key does,
  // while a negative index throws.
  EXPECT_EQ(container[container.Count()], nullptr);
  EXPECT_EQ(container["missing"], nullptr);
  EXPECT_THROW(container[-1], std::out_of_range);

  LVDataContainer<PhotoItem> photos(false, false);
  photos.AddItem(PhotoItem(true, "12", "p", "i"));
  // With items held by value there is no null to return, so a miss gives a default item with fb
  // false and empty texts.
  for (const PhotoItem& empty : {photos[1], photos["13"]}) {
    EXPECT_FALSE(empty.fb);
    EXPECT_TRUE(empty.id.empty() && empty.path.empty() && empty.icon.empty());
  }
  EXPECT_EQ(photos[0].path, "p");
  EXPECT_THROW(photos[-1], std::out_of_range);
}

TEST(Container, WriteThroughKeyUsesTheRecordsOwnId) {
  Shared container(false, false);
  // The key passed to Set is not used for filing; the record lands under its itemId(), here "a".
  container.Set("other", R("a", 1));
  EXPECT_TRUE(container.HasKey("a"));
  EXPECT_FALSE(container.HasKey("other"));
}

TEST(Container, BoundsStartAtTwiceTheTimeAndOnlyWiden) {
  // The fake clock is in force only while the container is constructed, which shows that the
  // starting bounds are taken there: twice 1700000000.25 is 3400000000.5, positive for the minimum
  // and negative for the maximum. Such inverted bounds let the first record set both.
  Utility::SetClockForTesting([] { return 1700000000.25; });
  Shared container(true, true);
  Utility::SetClockForTesting({});
  EXPECT_EQ(container.sortValMin, 3400000000.5);
  EXPECT_EQ(container.sortValMax, -3400000000.5);

  container.AddItem(R("a", 100));
  EXPECT_EQ(container.sortValMin, 100);
  EXPECT_EQ(container.sortValMax, 100);
  // 50 lowers the minimum, while 70 lies between 50 and 100 and moves neither bound.
  container.AddItem(R("b", 50));
  container.AddItem(R("c", 70));
  EXPECT_EQ(container.sortValMin, 50);
  EXPECT_EQ(container.sortValMax, 100);

  // The record that set the minimum goes, yet the bound stays at 50; emptying the container does
  // not reset the bounds either.
  container.RemoveItemWithKey("b");
  EXPECT_EQ(container.sortValMin, 50);
  container.RemoveAll();
  EXPECT_EQ(container.Count(), 0);
  EXPECT_EQ(container.Keys(), std::vector<std::string>{});
  EXPECT_EQ(container.sortValMin, 50);
  EXPECT_EQ(container.sortValMax, 100);
}

TEST(Container, Removals) {
  Shared container(false, true);
  auto a = R("a", 1);
  container.AddItem(a);
  container.AddItem(R("b", 2));
  container.AddItem(R("c", 3));
  container.RemoveItem(a);
  // Removing an unknown key, a record that was never added, or null leaves the contents as they
  // are.
  container.RemoveItemWithKey("missing");
  container.RemoveItem(R("missing", 0));
  container.RemoveItem(nullptr);
  EXPECT_EQ(container.Keys(), (std::vector<std::string>{"b", "c"}));
  EXPECT_FALSE(container.HasKey("a"));
  EXPECT_EQ(container["a"], nullptr);
  container.RemoveItemWithKey("c");
  // An add after removals is still placed by value: 0 goes in front of the remaining b=2.
  container.AddItem(R("d", 0));
  EXPECT_EQ(container.Keys(), (std::vector<std::string>{"d", "b"}));
}

TEST(Container, EnumerationWalksASnapshot) {
  Shared container(false, false);
  for (const char* key : {"a", "b", "c"}) container.AddItem(R(key, 1));
  std::vector<std::string> walked;
  for (const auto& item : container) {
    walked.push_back(item->key);
    // The walk must keep its own hold on the record, because item->key is read again after the
    // removal. The records added here are not visited, otherwise the loop would go on to "a2" and
    // never end.
    container.RemoveItem(item);
    container.AddItem(R(item->key + "2", 1));
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(container.Keys(), (std::vector<std::string>{"a2", "b2", "c2"}));
}

TEST(Container, NullRecordIsIgnored) {
  Shared container(true, true);
  // Null has no id to file it under, so it is dropped before the order or the count changes.
  container.AddItem(nullptr);
  EXPECT_EQ(container.Count(), 0);
}

}  // namespace
}  // namespace lv

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "words/BestPlayFinder.h"
#include "words/TreeRoot.h"

namespace lv {
namespace {

// Stands in for the main-thread queue: answers wait here until the test runs them.
class Mailbox {
 public:
  BestPlayFinder::Poster poster() {
    return [this](std::function<void()> fn) {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(fn));
    };
  }
  // Runs what has arrived until `until()` holds (gives up after 10 s: a lost answer fails).
  bool RunUntil(const std::function<bool()>& until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!until()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::function<void()> fn;
      {
        std::lock_guard lock(mutex_);
        if (!queue_.empty()) {
          fn = std::move(queue_.front());
          queue_.pop_front();
        }
      }
      if (fn) {
        fn();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return true;
  }
  void RunAll() {
    std::deque<std::function<void()>> q;
    {
      std::lock_guard lock(mutex_);
      q.swap(queue_);
    }
    for (auto& fn : q) fn();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

std::shared_ptr<const TreeRoot> Tree(std::initializer_list<const char*> words) {
  auto tree = std::make_shared<TreeRoot>();
  for (const char* w : words) tree->add(std::string_view(w));
  tree->Compact();
  return tree;
}

// A 3 x 3 board with an A in the middle; the rack decides the best play.
BestPlayTask Task(std::vector<std::string> rack, std::shared_ptr<const TreeRoot> tree) {
  BestPlayTask t;
  t.board.size = 3;
  t.board.letters.assign(9, "");
  t.board.bonus.assign(9, 1);
  t.board.letters[1 * 3 + 1] = "A";
  t.rack = std::move(rack);
  t.tree = std::move(tree);
  t.letterPoints = {{"A", 1}, {"B", 2}, {"C", 3}};
  return t;
}

TEST(BestPlayFinder, TheAnswerComesThroughTheMainThreadQueue) {
  Mailbox mail;
  BestPlayFinder finder(mail.poster());
  const auto tree = Tree({"AB", "CAB"});
  std::vector<BestPlayAnswer> answers;
  finder.Find(Task({"C", "B"}, tree), [&](const BestPlayAnswer& a) { answers.push_back(a); });
  ASSERT_TRUE(mail.RunUntil([&] { return !answers.empty(); }));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].found);
  EXPECT_EQ(answers[0].word, "CAB");
  EXPECT_EQ(answers[0].points, 6);
  const BestPlayAnswer direct = BestPlayFinder::Solve(Task({"C", "B"}, tree));
  EXPECT_EQ(direct.word, answers[0].word);
  EXPECT_EQ(direct.points, answers[0].points);
}

// Only the latest request is answered: an older Find, a cancelled one and one whose finder is
// gone never reach their callbacks.
TEST(BestPlayFinder, OnlyTheLatestRequestIsAnswered) {
  Mailbox mail;
  const auto tree = Tree({"AB", "CAB", "BA"});
  std::vector<std::string> got;
  {
    BestPlayFinder finder(mail.poster());
    finder.Find(Task({"B"}, tree), [&](const BestPlayAnswer& a) { got.push_back("first " + a.word); });
    finder.Find(Task({"C", "B"}, tree), [&](const BestPlayAnswer& a) { got.push_back("second " + a.word); });
    ASSERT_TRUE(mail.RunUntil([&] { return !got.empty(); }));
    mail.RunAll();
    EXPECT_EQ(got, std::vector<std::string>{"second CAB"});

    got.clear();
    finder.Find(Task({"B"}, tree), [&](const BestPlayAnswer& a) { got.push_back("cancelled " + a.word); });
    finder.Cancel();
    finder.Find(Task({"C"}, tree), [&](const BestPlayAnswer& a) {
      got.push_back(std::string("after ") + (a.found ? "found" : "none"));
    });
    ASSERT_TRUE(mail.RunUntil([&] { return !got.empty(); }));
    mail.RunAll();
    EXPECT_EQ(got, std::vector<std::string>{"after none"});

    got.clear();
    finder.Find(Task({"B"}, tree), [&](const BestPlayAnswer&) { got.push_back("late"); });
    // Let the search finish so its answer waits in the queue while the finder goes away.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  mail.RunAll();
  EXPECT_TRUE(got.empty());
}

TEST(BestPlayFinder, NoWordListOrNoLetterMeansNoPlay) {
  EXPECT_FALSE(BestPlayFinder::Solve(Task({"B"}, nullptr)).found);
  EXPECT_FALSE(BestPlayFinder::Solve(Task({}, Tree({"AB"}))).found);
  EXPECT_FALSE(BestPlayFinder::Solve(Task({"C"}, Tree({"AB"}))).found);
}

}  // namespace
}  // namespace lv

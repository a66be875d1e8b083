/*
 * Pins down two containers: a stack of fixed capacity that drops its oldest entry when full, and a
 * growable list whose backing array is public and can be longer than the list. Contents are
 * compared through copies made by iterating, while array sizes and freed slots are read from the
 * array itself. The stack reports misuse by throwing CollectionError with a fixed text; the list,
 * in the cases tried here, ignores it or returns false, -1 or nullopt.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "util/FastList.h"
#include "util/MaxStack.h"

namespace {

// Iteration runs from the top of the stack down, so the newest entry comes first in the result.
template <class T>
std::vector<T> Entries(const MaxStack<T>& stack) {
    return std::vector<T>(stack.begin(), stack.end());
}

// Copies only the entries in use; spare slots at the end of the array are left out.
template <class T>
std::vector<T> Entries(const FastList<T>& list) {
    return std::vector<T>(list.begin(), list.end());
}

// Fails if the action returns normally or if the text differs. Only CollectionError is caught, so
// an exception of another type leaves this function.
void ExpectFailure(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "expected \"" << message << "\"";
    } catch (const CollectionError& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

TEST(MaxStack, FullStackForgetsItsOldestEntry) {
    MaxStack<std::string> stack(2);
    stack.Push("A");
    stack.Push("B");
    // The capacity is two, so C pushes out A. Index 0 is the top, which puts B at index 1.
    stack.Push("C");
    EXPECT_EQ(stack.Count(), 2);
    EXPECT_EQ(Entries(stack), (std::vector<std::string>{"C", "B"}));
    EXPECT_TRUE(stack.IsTop("C"));
    EXPECT_FALSE(stack.Contains("A"));
    EXPECT_EQ(stack.GetElementAt(1), "B");

    EXPECT_EQ(stack.Pop(), "C");
    EXPECT_EQ(stack.Pop(), "B");
    ExpectFailure([&] { stack.Pop(); }, "The Stack is empty");
}

TEST(MaxStack, EmptyStackAndBadIndexFail) {
    MaxStack<int> stack(3);
    // Zero is also the value of a default int, so an unused slot must not pass for an entry.
    EXPECT_FALSE(stack.IsTop(0));
    EXPECT_FALSE(stack.Contains(0));
    ExpectFailure([&] { stack.Peek(); }, "The Stack is empty");
    stack.Push(7);
    EXPECT_EQ(stack.Peek(), 7);
    EXPECT_EQ(stack.GetElementAt(0), 7);
    // The count sets the limit, not the capacity: there is room for three, but with one entry
    // index 1 is already out of range.
    ExpectFailure([&] { stack.GetElementAt(1); }, "Index out of range !");
    ExpectFailure([&] { stack.GetElementAt(-1); }, "Index out of range !");
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0);
}

TEST(MaxStack, ZeroCapacityHoldsNothing) {
    MaxStack<int> stack(0);
    // The push is dropped without an exception.
    stack.Push(1);
    EXPECT_EQ(stack.Count(), 0);
}

TEST(FastList, GrowsFrom32To64OnThe33rdAdd) {
    FastList<int> list;
    EXPECT_TRUE(list.array.empty());
    // The first add allocates 32 slots, which these adds fill exactly. The next one finds the
    // array full and doubles it.
    for (int i = 0; i < 32; ++i) list.Add(i);
    EXPECT_EQ(list.array.size(), 32u);
    list.Add(32);
    EXPECT_EQ(list.array.size(), 64u);
    EXPECT_EQ(list.Count(), 33);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(list[i], i);
}

TEST(FastList, SizedConstructionAllocatesButHoldsNothing) {
    FastList<int> list(5);
    EXPECT_EQ(list.array.size(), 5u);
    EXPECT_EQ(list.Count(), 0);
    // Five items fit and the sixth forces growth. Doubling would give 10, which is below the
    // minimum of 32.
    for (int i = 0; i < 6; ++i) list.Add(i);
    EXPECT_EQ(list.array.size(), 32u);  // max(2 * 5, 32)
    FastList<int> none(0);
    EXPECT_TRUE(none.array.empty());
}

TEST(FastList, RemovalsAndInsertion) {
    FastList<std::string> list;
    list.AddRange(std::vector<std::string>{"A", "B", "C"});
    // The fast removal moves the last item into the gap instead of shifting the rest, so A, B, C
    // becomes C, B and the order is lost.
    EXPECT_TRUE(list.RemoveFast("A"));
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(list.array[2], "");  // freed slot cleared

    // Starting from C, B this gives X, C, B. The indexes 10 and -1 both lie outside the list, so Z
    // and then Y are added at the end.
    list.Insert(0, "X");
    list.Insert(10, "Z");  // past the end adds
    list.Insert(-1, "Y");
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"X", "C", "B", "Z", "Y"}));

    // The plain removal shifts the later items down and keeps their order. Five items become four,
    // and slot 4 is the one cleared.
    EXPECT_TRUE(list.Remove("C"));
    EXPECT_FALSE(list.Remove("nope"));
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"X", "B", "Z", "Y"}));
    EXPECT_EQ(list.array[4], "");

    // Index 7 is out of range and changes nothing. From X, B, Z, Y the plain removal leaves B, Z,
    // Y; the fast one then puts Y in the place of B, giving Y, Z.
    list.RemoveAt(7);  // ignored
    list.RemoveAt(0);
    list.RemoveAtFast(0);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"Y", "Z"}));
    EXPECT_EQ(list.IndexOf("Z"), 1);
    EXPECT_EQ(list.IndexOf("X"), -1);

    // Pop takes from the end. An empty list answers with nullopt, where the stack throws.
    EXPECT_EQ(list.Pop(), std::optional<std::string>("Z"));
    EXPECT_EQ(list.Pop(), std::optional<std::string>("Y"));
    EXPECT_EQ(list.Pop(), std::nullopt);
}

TEST(FastList, AddUniqueFindAndContains) {
    FastList<int> list;
    list.AddUnique(1);
    list.AddUnique(2);
    list.AddUnique(1);
    EXPECT_EQ(Entries(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.Find([](const int& v) { return v > 1; }), std::optional<int>(2));
    EXPECT_EQ(list.Find([](const int& v) { return v > 5; }), std::nullopt);
    // A null predicate counts as finding nothing and is not called.
    EXPECT_EQ(list.Find(nullptr), std::nullopt);
    // Stale values past size are never found.
    list.Clear();
    EXPECT_FALSE(list.Contains(1));
}

TEST(FastList, ClearKeepsTheArrayAndReleaseDropsIt) {
    FastList<int> list;
    // Forty items need the second size, 64. Clear resets the count but keeps that room, so the add
    // below needs no new array.
    for (int i = 0; i < 40; ++i) list.Add(i);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.array.size(), 64u);
    list.Add(99);
    EXPECT_EQ(list.array.size(), 64u);
    EXPECT_EQ(list[0], 99);
    list.Release();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.array.empty());
}

TEST(FastList, ToArrayTrimsAndKeepsUsingTheArray) {
    FastList<int> list;
    list.AddRange(std::vector<int>{3, 1, 2});
    // Cuts the list's own array down to the three items in use, so there is no spare slot left for
    // the next add.
    const std::vector<int>& trimmed = list.ToArray();
    EXPECT_EQ(trimmed, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(list.array.size(), 3u);
    // Doubling three gives 6, so the minimum of 32 applies again.
    list.Add(4);  // full: grows to 32
    EXPECT_EQ(list.array.size(), 32u);
    list.Clear();
    EXPECT_TRUE(list.ToArray().empty());
}

// The tag tells entries with equal keys apart. The sorts look at the key only, while equality
// compares both fields, so a swap of two equal keys shows up in the comparison.
struct Keyed {
    int key = 0;
    char tag = 0;
    bool operator==(const Keyed&) const = default;
};

TEST(FastList, BothSortsOrderAndInsertionSortIsStable) {
    // Keys 1 and 2 occur twice. A stable sort must keep b before d and c before g.
    const std::vector<Keyed> input = {{3, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {5, 'e'}, {0, 'f'}, {2, 'g'}};
    const std::vector<Keyed> sorted = {{0, 'f'}, {1, 'b'}, {1, 'd'}, {2, 'c'}, {2, 'g'}, {3, 'a'}, {5, 'e'}};
    // Negative, zero or positive means before, equal or after. Subtracting works for small keys
    // like these; with ints far apart it could overflow.
    auto byKey = [](const Keyed& a, const Keyed& b) { return a.key - b.key; };

    FastList<Keyed> bubble;
    bubble.AddRange(input);
    bubble.Sort(byKey);
    // Sort is held to the same expected list, so for this input it has to keep equal keys in order
    // too.
    EXPECT_EQ(Entries(bubble), sorted);

    FastList<Keyed> insertion;
    insertion.AddRange(input);
    insertion.InsertionSort(byKey);
    EXPECT_EQ(Entries(insertion), sorted);
}

TEST(FastList, BubbleSortHandlesReversedAndShortLists) {
    FastList<int> list;
    // Fully reversed input puts each pair in the wrong order, which takes the most exchanges.
    for (int i = 20; i > 0; --i) list.Add(i);
    list.Sort([](int a, int b) { return a - b; });
    for (int i = 0; i < 20; ++i) EXPECT_EQ(list[i], i + 1);

    FastList<int> empty;
    empty.Sort([](int a, int b) { return a - b; });
    empty.InsertionSort([](int a, int b) { return a - b; });
    EXPECT_EQ(empty.Count(), 0);
}

}  // namespace

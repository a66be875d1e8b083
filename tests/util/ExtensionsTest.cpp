/*
 * Checks small helpers for containers, text, time, enums, layer masks, vectors and colours, mostly
 * by comparing fixed input with an exact result. Random order becomes testable by handing the
 * shuffles a scripted number source whose answers fix each swap; the overload without a source
 * runs inside a seeded Runtime instead. String helpers go through a table of function pointers.
 * The anonymous namespace closes before the enum name table and reopens after it, so that macro
 * expands at global scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "util/ArrayExtensions.h"
#include "util/DateTimeExtensions.h"
#include "util/DoubleExtensions.h"
#include "util/EnumExtensions.h"
#include "util/Layers.h"
#include "util/ListExtensions.h"
#include "util/StringExtensions.h"
#include "util/Tags.h"
#include "util/VectorExtensions.h"

namespace {

// Records each range asked for and answers the largest value in it.
struct LastOfRange {
    // The tests read this after the shuffle, so the shuffles have to use the caller's object and
    // not a copy of it; a copy would leave the list empty.
    std::vector<std::pair<int, int>> calls;
    int operator()(int min, int maxExclusive) {
        calls.push_back({min, maxExclusive});
        // The upper bound is exclusive, so the largest legal answer for {0, 4} is 3.
        return maxExclusive - 1;
    }
};

TEST(ArrayExtensions, ShuffleSwapsEachPositionWithOneAtOrAfterIt) {
    std::vector<int> values = {0, 1, 2, 3};
    LastOfRange source;
    std::vector<int>& result = ArrayExtensions::Shuffle(values, source);
    // The shuffle works in place and returns its argument, not a new container.
    EXPECT_EQ(&result, &values);
    // i = 0 swaps with 3, i = 1 with 3, i = 2 with 3, i = 3 with itself.
    EXPECT_EQ(values, (std::vector<int>{3, 0, 1, 2}));
    // The number drawn is an offset from i: at i = 1 the range {0, 3} answers 2, which means
    // position 1 + 2 = 3. The last position still draws, from {0, 1}, although it can just swap
    // with itself.
    EXPECT_EQ(source.calls, (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}, {0, 2}, {0, 1}}));
}

TEST(ArrayExtensions, ShuffleOfEmptyOrSingleIsUnchanged) {
    std::vector<int> empty;
    EXPECT_TRUE(ArrayExtensions::Shuffle(empty).empty());
    // A std::array has a fixed size, so this also shows that the shuffle needs no resizing and is
    // not tied to std::vector.
    std::array<int, 1> one = {7};
    ArrayExtensions::Shuffle(one);
    EXPECT_EQ(one[0], 7);
}

TEST(ArrayExtensions, ShuffleUsesTheCurrentDevicesGenerator) {
    // Each call builds its own Runtime and makes it current for the length of the call, so equal
    // seeds start from equal generator states. The lambda's return type is deduced as a plain
    // vector, which copies the result out before the local one is destroyed.
    auto shuffled = [](uint64_t seed) {
        platform::RuntimeOptions options;
        options.seed = seed;
        options.echoLog = false;
        platform::Runtime runtime(options);
        platform::Runtime::Scope scope(runtime);
        std::vector<int> values(20);
        for (int i = 0; i < 20; ++i) values[static_cast<size_t>(i)] = i;
        return ArrayExtensions::Shuffle(values);
    };
    std::vector<int> first = shuffled(5);
    EXPECT_EQ(first, shuffled(5));
    // Holds for this pair of seeds; two seeds could in principle give the same order, so check
    // again after changing either number.
    EXPECT_NE(first, shuffled(6));
    // Sorting must give back 0 to 19, which proves that no value was lost or doubled on the way.
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
}

TEST(ArrayExtensions, ShuffleAcceptsAStandardEngine) {
    std::vector<int> values = {1, 2, 3, 4, 5, 6};
    std::mt19937 engine(3);
    ArrayExtensions::Shuffle(values, engine);
    // Membership alone is checked, because the order depends on how numbers are drawn from the
    // engine.
    EXPECT_TRUE(std::is_permutation(values.begin(), values.end(), std::vector<int>{1, 2, 3, 4, 5, 6}.begin()));
}

// Unlike the array version, this one walks n down from the end, swaps index n - 1 with the drawn
// index and stops after n = 2, so there is no {0, 1} draw. Changing the direction or the number of
// draws would change the result for a given seed.
TEST(ListExtensions, ShuffleRunsFisherYatesFromTheEnd) {
    std::vector<int> values = {0, 1, 2, 3};
    LastOfRange source;
    ListExtensions::Shuffle(values, source);
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3}));  // each entry swapped with itself
    EXPECT_EQ(source.calls, (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}, {0, 2}}));

    // Answering 0 each time moves the front value to the back: 0123 becomes 3120, then 2130, then
    // 1230.
    auto first = [](int, int) { return 0; };
    ListExtensions::Shuffle(values, first);
    // n = 4 swaps 0,3; n = 3 swaps 0,2; n = 2 swaps 0,1.
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 0}));
}

TEST(ListExtensions, SwapAndEqualsAll) {
    std::vector<int> values = {1, 2, 3};
    EXPECT_EQ(&ListExtensions::Swap(values, 0, 2), &values);
    EXPECT_EQ(values, (std::vector<int>{3, 2, 1}));

    const std::vector<int> same = {3, 2, 1};
    const std::vector<int> shorter = {3, 2};
    const std::vector<int> reordered = {1, 2, 3};
    // Two null lists count as equal, one null and one real list do not. The element type is
    // spelled out because it cannot be deduced from nullptr.
    EXPECT_TRUE(ListExtensions::EqualsAll<int>(nullptr, nullptr));
    EXPECT_FALSE(ListExtensions::EqualsAll<int>(&values, nullptr));
    EXPECT_FALSE(ListExtensions::EqualsAll<int>(nullptr, &values));
    EXPECT_TRUE(ListExtensions::EqualsAll(&values, &same));
    // The shorter list is a prefix of the longer one, so the length has to be compared as well as
    // the elements.
    EXPECT_FALSE(ListExtensions::EqualsAll(values, shorter));
    EXPECT_FALSE(ListExtensions::EqualsAll(values, reordered));
}

// A plain function pointer is enough because the helpers in the table share one signature and keep
// no state in the call.
struct StringCase {
    std::string (*function)(std::string_view);
    const char* input;
    const char* expected;
};

// In the raw strings the backslashes are real characters. An escaped tab turns into four spaces,
// while a doubled backslash and a lone one at the end stay as they are. A run of capitals is kept
// as one word (HTML Parser), and a single letter given to ToCamelCase stays upper case.
TEST(StringExtensions, CaseHelpersAndEscapes) {
    const StringCase cases[] = {
        {StringExtensions::ReplaceCharacterEscapeSequences, R"(a\nb\tc)", "a\nb    c"},
        {StringExtensions::ReplaceCharacterEscapeSequences, R"(a\\x\)", R"(a\\x\)"},
        {StringExtensions::SplitCamelCase, "camelCaseName", "camel Case Name"},
        {StringExtensions::SplitCamelCase, "HTMLParser", "HTML Parser"},
        {StringExtensions::SplitCamelCase, "PlayerType", "Player Type"},
        {StringExtensions::SplitCamelCase, "", ""},
        {StringExtensions::ToPascalCase, "hello big world", "HelloBigWorld"},
        {StringExtensions::ToPascalCase, "  two   spaces ", "TwoSpaces"},
        {StringExtensions::ToPascalCase, "a", "A"},
        {StringExtensions::ToPascalCase, "", ""},
        {StringExtensions::ToCamelCase, "HELLO big world", "helloBigWorld"},
        {StringExtensions::ToCamelCase, "A", "A"},
        {StringExtensions::ToCamelCase, "   ", ""},
        {StringExtensions::ToProperCase, "helloBigWorld", "Hello Big World"},
        {StringExtensions::ToProperCase, "x", "X"},
        {StringExtensions::ToProperCase, "", ""},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(c.function(c.input), c.expected);
    }
}

TEST(DateTimeExtensions, UnixTimestampsRoundTrip) {
    using namespace std::chrono;
    const system_clock::time_point epoch{};
    EXPECT_EQ(DateTimeExtensions::DateTimeToUnixTimestamp(epoch), 0.0);

    // 2021-03-04 05:06:07.5 UTC.
    const sys_days day = year{2021} / March / 4;
    const system_clock::time_point when = day + hours{5} + minutes{6} + seconds{7} + milliseconds{500};
    const double stamp = DateTimeExtensions::DateTimeToUnixTimestamp(when);
    // 2021-03-04 is day 18690 after the epoch: 18690 * 86400 = 1614816000, plus 18367 seconds for
    // 05:06:07, plus the half second.
    EXPECT_DOUBLE_EQ(stamp, 1614834367.5);
    // Exact equality is possible because .5, like .25 below, has an exact binary form. The
    // negative stamp covers times before the epoch.
    EXPECT_EQ(DoubleExtensions::UnixTimestampToDateTime(stamp), when);
    EXPECT_EQ(DoubleExtensions::UnixTimestampToDateTime(-1.25), epoch - milliseconds{1250});
}

TEST(DateTimeExtensions, FormatRoundsDownToTheSecond) {
    using namespace std::chrono;
    // 7999 ms is 7.999 s and must print as 07, not be rounded up to 08.
    const system_clock::time_point when = sys_days{year{2021} / March / 4} + hours{5} + minutes{6} + milliseconds{7999};
    EXPECT_EQ(DateTimeExtensions::Format(when, "%Y-%m-%d %H:%M:%S UTC", true), "2021-03-04 05:06:07 UTC");
    // One millisecond before the epoch has to go down to the previous second; cutting towards zero
    // would print 1970-01-01 00:00:00.
    EXPECT_EQ(DateTimeExtensions::Format(system_clock::time_point{} - milliseconds{1}, "%Y-%m-%d %H:%M:%S", true),
              "1969-12-31 23:59:59");
    EXPECT_EQ(DateTimeExtensions::Format(when, "", true), "");
}

// None comes first and so has the value 0; it is also the result expected when a name does not
// match.
enum class Fruit { None, Apple, Pear };

}  // namespace

CABIN_ENUM_NAMES(Fruit, {Fruit::None, "None"}, {Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"});

namespace {

TEST(EnumExtensions, ToEnumByExactNameElseDefault) {
    EXPECT_EQ(EnumExtensions::ToEnum<Fruit>("Pear"), Fruit::Pear);
    // Matching is case sensitive, so a lower-case name falls back to the default.
    EXPECT_EQ(EnumExtensions::ToEnum<Fruit>("pear"), Fruit::None);
    EXPECT_EQ(EnumExtensions::ToEnum<Fruit>(""), Fruit::None);
}

TEST(Layers, ConstantsAndMasks) {
    EXPECT_EQ(Layers::Lifts, 8);
    EXPECT_EQ(Layers::Rooms, 9);
    EXPECT_EQ(Layers::Interactable, 13);
    EXPECT_EQ(Layers::Hands, 14);
    EXPECT_EQ(Layers::Torch, 16);
    EXPECT_EQ(Layers::GetMask(Layers::Torch), 1 << 16);
    // Masks combine by bitwise or: 1 << 14 and 1 << 9 give 16384 + 512 = 16896, and layer 8 is not
    // among those bits.
    const int mask = Layers::GetMask(Layers::Hands) | Layers::GetMask(Layers::Rooms);
    EXPECT_TRUE(Layers::IsInLayer(Layers::Hands, mask));
    EXPECT_FALSE(Layers::IsInLayer(Layers::Lifts, mask));
    // Layer 31 is the top bit of a 32-bit mask, the sign bit when it is held in an int, so
    // membership must not depend on the mask being positive.
    EXPECT_TRUE(Layers::IsInLayer(31, Layers::GetMask(31)));
    EXPECT_STREQ(Tags::VrHands, "VR_HANDS");
}

TEST(VectorExtensions, HorizontalPartAverageAndClamp) {
    EXPECT_EQ(VectorExtensions::xz({1, 2, 3}), glm::vec2(1, 3));

    std::vector<glm::vec3> points = {{0, 0, 0}, {2, 4, 6}, {4, 2, 0}};
    EXPECT_EQ(VectorExtensions::GetAverage(points), glm::vec3(2, 2, 2));
    std::vector<glm::vec2> flat = {{1, 1}, {3, 5}};
    EXPECT_EQ(VectorExtensions::GetAverage(flat), glm::vec2(2, 3));
    // An empty list gives the zero vector, so the division by the count must not be reached with a
    // count of 0.
    EXPECT_EQ(VectorExtensions::GetAverage(std::vector<glm::vec3>{}), glm::vec3(0));

    // Clamping works per component: -1 rises to 0, 5 drops to 1 and 0.5 is inside the range
    // already.
    EXPECT_EQ(VectorExtensions::Clamp(glm::vec3(-1, 5, 0.5f), glm::vec3(0), glm::vec3(1)), glm::vec3(0, 1, 0.5f));
    EXPECT_EQ(VectorExtensions::Clamp(glm::vec2(2, -2), glm::vec2(-1), glm::vec2(1)), glm::vec2(1, -1));
}

}  // namespace

#include "platform/ui/Image.h"
#include "util/ImageExtensions.h"

TEST(ImageExtensionsTest, OnlyTheAlphaChanges) {
    platform::Image image;
    image.color = {0.2f, 0.4f, 0.6f, 1.0f};
    ImageExtensions::SetAlpha(image, 0.25f);
    EXPECT_EQ(image.color, (platform::Color{0.2f, 0.4f, 0.6f, 0.25f}));
    // The renderer overload writes to the material's colour, where the image overload writes to
    // the image's own.
    platform::Renderer sprite;
    sprite.material.color = {1, 0, 0, 1};
    ImageExtensions::SetAlpha(sprite, 0);
    EXPECT_EQ(sprite.material.color, (platform::Color{1, 0, 0, 0}));
}

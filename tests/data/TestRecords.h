// Small records exercising every kind of field the XML mapping knows.
#pragma once

#include <string>
#include <vector>

#include "data/DictionarySerializable.h"
#include "data/Vector2Serializable.h"
#include "data/XmlMapping.h"

// Defines sample records for tests of the XML mapping, together with one filled example. Each
// record gives its root element in XmlName and lists its fields in a Fields() template, which
// hands names and references to a visitor, so one list can serve both reading and writing.
// TestSaveData combines the others' kinds: an enum, numbers, text, lists, a nested record and a
// dictionary. FullTestRecord() fills it with values that are easily lost on the way through text.
enum class TestLevel { Low = 0, Medium = 1, High = 2 };
CABIN_ENUM_NAMES(TestLevel, {TestLevel::Low, "Low"}, {TestLevel::Medium, "Medium"}, {TestLevel::High, "High"});

struct TestItem {
    static constexpr const char* XmlName = "TestItem";
    std::string Name;
    int Count = 0;
    // Compares member by member, so a record that was written and read back can be checked in one
    // step.
    bool operator==(const TestItem&) const = default;
    template <class V>
    void Fields(V& v) {
        v("Name", Name);
        v("Count", Count);
    }
};

struct TestSaveData {
    static constexpr const char* XmlName = "TestSaveData";
    TestLevel QualityLevel = TestLevel::Medium;
    bool DoneInitialBenchMark = false;
    float Scale = 1.5f;
    double Precise = 0.1;
    std::string Title;
    std::vector<TestItem> Items;
    std::vector<std::string> Tags;
    Vector2Serializable Offset;
    DictionarySerializable<std::string, int> Scores;
    bool operator==(const TestSaveData&) const = default;
    template <class V>
    void Fields(V& v) {
        v("QualityLevel", QualityLevel);
        v("DoneInitialBenchMark", DoneInitialBenchMark);
        v("Scale", Scale);
        v("Precise", Precise);
        v("Title", Title);
        v("Items", Items);
        v("Tags", Tags);
        v("Offset", Offset);
        v("Scores", Scores);
    }
};

struct OtherRecord {
    static constexpr const char* XmlName = "OtherRecord";
    int Value = 0;
    template <class V>
    void Fields(V& v) {
        v("Value", Value);
    }
};

inline TestSaveData FullTestRecord() {
    TestSaveData d;
    d.QualityLevel = TestLevel::High;
    d.DoneInitialBenchMark = true;
    // Neither 0.3f nor 1.0 / 3.0 is exact in decimal or binary shorthand; equality after a round
    // trip needs up to 9 digits for the float and 17 for the double.
    d.Scale = 0.3f;
    d.Precise = 1.0 / 3.0;
    // Holds characters that XML has to escape, along with quotes.
    d.Title = "Fire & <ice> \"quoted\"";
    d.Items = {{"torch", 1}, {"key", 3}};
    d.Tags = {"a", "b"};
    d.Offset = {1.25f, -2.5f};
    // Given out of alphabetical order, so sorting and keeping the given order lead to different
    // results.
    d.Scores = {{"beta", 2}, {"alpha", 1}};
    return d;
}

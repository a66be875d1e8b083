/*
 * Covers the data layer's round trips: records and dictionaries go through XmlSerializeToString
 * and XmlDeserializeFromString, and the result is compared field by field. The remaining tests
 * cover the vector type's arithmetic and text and the joining and relating of paths. The tests
 * share no state, and each builds its own values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/DictionarySerializable.h"
#include "data/TelvoPath.h"
#include "data/Vector2Serializable.h"
#include "data/XmlMapping.h"
#include "tests/data/TestRecords.h"

struct DictionaryHolder {
    static constexpr const char* XmlName = "DictionaryHolder";
    DictionarySerializable<std::string, int> Map;
    template <class V>
    void Fields(V& v) {
        // The name given here becomes the XML element, which is why the texts below wrap their
        // items in <Map>.
        v("Map", Map);
    }
};

TEST(XmlMapping, DictionaryKeepsTheFirstOfTwoEqualKeys) {
    const auto read = XmlDeserializeFromString<DictionaryHolder>(
        "<DictionaryHolder><Map>"
        "<item><key><string>a</string></key><value><int>1</int></value></item>"
        "<item><key><string>b</string></key><value><int>2</int></value></item>"
        "<item><key><string>a</string></key><value><int>3</int></value></item>"
        "</Map></DictionaryHolder>");
    EXPECT_EQ(read.Map.size(), 2u);
    EXPECT_EQ(read.Map.at("a"), 1);
    EXPECT_EQ(read.Map.at("b"), 2);
    // An empty element is a valid empty map, whereas an item that lacks its key is an error and
    // not a skipped entry.
    EXPECT_TRUE(XmlDeserializeFromString<DictionaryHolder>("<DictionaryHolder><Map/></DictionaryHolder>").Map.empty());
    EXPECT_THROW(XmlDeserializeFromString<DictionaryHolder>(
                     "<DictionaryHolder><Map><item><value><int>1</int></value></item></Map></DictionaryHolder>"),
                 SerializationError);
}

TEST(XmlMapping, NumbersRoundTripExactly) {
    TestSaveData d;
    d.Scale = 0.1f;
    // The next double after 1.0 differs only in its last bit, so a writer that prints too few
    // digits would read back plain 1.0 and fail the exact comparison.
    d.Precise = std::nextafter(1.0, 2.0);
    const auto back = XmlDeserializeFromString<TestSaveData>(XmlSerializeToString(d));
    EXPECT_EQ(back.Scale, d.Scale);
    EXPECT_EQ(back.Precise, d.Precise);
    d.Scale = INFINITY;
    EXPECT_NE(XmlSerializeToString(d).find("<Scale>INF</Scale>"), std::string::npos);
    EXPECT_TRUE(std::isinf(XmlDeserializeFromString<TestSaveData>(XmlSerializeToString(d)).Scale));
}

TEST(XmlMapping, MissingAndUnknownElementsAreTolerated) {
    const auto read = XmlDeserializeFromString<TestSaveData>(
        "<?xml version=\"1.0\"?><TestSaveData><Unknown>1</Unknown><Title> spaced </Title></TestSaveData>");
    // The text has no QualityLevel element, so Medium is what the record holds when nothing is
    // read into it.
    EXPECT_EQ(read.QualityLevel, TestLevel::Medium);
    EXPECT_EQ(read.Title, " spaced ");
}

TEST(XmlMapping, AnyTextRoundTripsAsValidXml) {
    // The nul sample passes its length because a plain C string would end at "a". Samples such as
    // "_x0041_ literal" already look like an escape and must come back unchanged, not decoded to a
    // letter.
    const std::string texts[] = {"   ", " ", "\t", "bell\x07 and nul", std::string("a\0b", 3), "esc\x1b[0m", "cr\r\nlf",
                                 "del\x7f", "_x0041_ literal", "_x00_ short", "caf\xC3\xA9", "<&>\"'"};
    for (const std::string& text : texts) {
        TestSaveData d;
        d.Title = text;
        const std::string xml = XmlSerializeToString(d);
        // The cast matters for the UTF-8 sample: where char is signed, its bytes are negative and
        // would count as below 0x20.
        for (char c : xml)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') << "raw control byte in " << xml;
        EXPECT_EQ(xml.find("&#"), std::string::npos) << xml;  // references most readers refuse
        EXPECT_EQ(XmlDeserializeFromString<TestSaveData>(xml).Title, text) << xml;
    }
}

TEST(Vector2Serializable, ArithmeticAndText) {
    const Vector2Serializable a(3, 5), b(1, 2);
    EXPECT_EQ(a - b, Vector2Serializable(2, 3));
    EXPECT_EQ(a.Clone(), a);
    EXPECT_EQ(Vector2Serializable(platform::Vec2(1, 2)).ToVector2(), platform::Vec2(1, 2));
    EXPECT_EQ(Vector2Serializable(1.5f, -2).ToString(), "(1.50, -2.00)");
}

TEST(TelvoPath, CombineAlwaysUsesAForwardSlash) {
    EXPECT_EQ(TelvoPath::Combine("a\\b", "c.xml"), "a\\b/c.xml");
    EXPECT_EQ(TelvoPath::Combine("", "c"), "/c");
}

TEST(TelvoPath, RelativePaths) {
    // A file as the starting point counts as its folder, and a target below that folder gets "./",
    // but a start ending in a slash gives a bare "sub/x.txt". Escapes such as %20 are decoded and
    // backslashes come out as forward slashes.
    struct Case {
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"/data/a/file.txt", "/data/a/other.txt", "./other.txt"},
        {"/data/a/file.txt", "/data/b/x.txt", "../b/x.txt"},
        {"/data/a/", "/data/a/sub/x.txt", "sub/x.txt"},
        {"/data/a/file.txt", "/data/a/my%20file.txt", "./my file.txt"},
        {"C:\\data\\a\\f.txt", "C:\\data\\b\\g.txt", "../b/g.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(TelvoPath::GetRelativePath(c.from, c.to), c.expected) << c.from << " " << c.to;
}

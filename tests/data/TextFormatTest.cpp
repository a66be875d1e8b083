/*
 * Checks how FormatMessage fills indexed placeholders with an optional width and format, and that
 * a malformed template gives an error text instead of throwing.
 */
#include <gtest/gtest.h>

#include "data/TextFormat.h"

TEST(TextFormat, PlaceholdersAndFormats) {
    EXPECT_EQ(FormatMessage("Creating new config at {0}", "Assets/Resources/TelvoConfiguration.xml"),
              "Creating new config at Assets/Resources/TelvoConfiguration.xml");
    EXPECT_EQ(FormatMessage("{1}-{0}-{1}", 1, "b"), "b-1-b");
    EXPECT_EQ(FormatMessage("{0:D4}", 91), "0091");
    EXPECT_EQ(FormatMessage("{0:D2}", -5), "-05");
    EXPECT_EQ(FormatMessage("{0:X}", 255u), "FF");
    // 2.25 is exact in binary, so this is a true tie: 2.2 requires rounding half to even, not up
    // to 2.3.
    EXPECT_EQ(FormatMessage("{0:F1}", 2.25f), "2.2");
    EXPECT_EQ(FormatMessage("[{0,4}|{1,-4}]", 7, "ab"), "[   7|ab  ]");
    EXPECT_EQ(FormatMessage("{{0}} {0}", true), "{0} True");
    EXPECT_EQ(FormatMessage("no placeholders"), "no placeholders");
}

TEST(TextFormat, BrokenFormatsGiveTheParseErrorText) {
    // Only index 0 has an argument, so {1} fails on range, while widths fail beyond 1000 either
    // way.
    for (const char* broken : {"{1}", "{0", "x}", "{a}", "{0:Q}", "{}", "{-1}", "{0,-2147483648}", "{0,2147483647}",
                               "{0,99999999999}", "{0,1001}", "{0,-1001}", "{0:D100}", "{0:F-1}"})
        EXPECT_EQ(FormatMessage(broken, "only"), std::string("[Parse Error]: ") + broken) << broken;
    EXPECT_EQ(FormatMessage("{0:D3}", "text"), "[Parse Error]: {0:D3}");
    EXPECT_EQ(FormatMessage("{0,-1000}", "a").size(), 1000u);  // the widest allowed
}

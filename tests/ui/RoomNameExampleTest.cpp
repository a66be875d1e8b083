// The room name the Director's screens give as an example (the join field's placeholder, its
// error text, the how-to-play page) is one the game makes and accepts: a room word of the
// content's list, then a number below 10000.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempContent.h"

namespace {

nlohmann::json Read(const std::string& file) {
    std::ifstream in(testing_support::GameContent() / file);
    // The arguments turn exceptions off and let the parser skip comments. A missing or malformed
    // file therefore gives a discarded value, which is neither string nor structured, so the
    // walkers below find nothing in it.
    return nlohmann::json::parse(in, nullptr, false, true);
}

void Texts(const nlohmann::json& node, std::vector<std::string>& out) {
    if (node.is_string()) out.push_back(node.get<std::string>());
    if (node.is_structured())
        for (const auto& child : node) Texts(child, out);
}

void RoomWords(const nlohmann::json& node, std::set<std::string>& words) {
    if (node.is_object() && node.contains("_RoomNames"))
        for (const auto& word : node["_RoomNames"]) {
            std::string upper = word.get<std::string>();
            // The cast to unsigned char is needed because toupper is undefined for negative char
            // values. "Bear" becomes "BEAR", the form the example pattern captures.
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            words.insert(upper);
        }
    if (node.is_structured())
        for (const auto& child : node) RoomWords(child, words);
}

}  // namespace

TEST(RoomNameExample, EveryExampleOnTheDirectorsScreensIsANameTheGameAccepts) {
    std::set<std::string> words;
    RoomWords(Read("Scenes/Start.json"), words);
    ASSERT_FALSE(words.empty());
    // Up to six digits match, so a number that is too large, such as BEAR12345, is caught and
    // fails the check below instead of being passed over. The limit also keeps std::stoi within
    // range.
    const std::regex example(R"(\b([A-Z]{3,})([0-9]{1,6})\b)");
    int examples = 0;
    for (const char* file : {"Prefabs/UI/DirectorView/JoinRoom.json", "Prefabs/UI/DirectorView/HowToPlay.json"}) {
        std::vector<std::string> texts;
        Texts(Read(file), texts);
        for (const auto& text : texts)
            for (auto it = std::sregex_iterator(text.begin(), text.end(), example); it != std::sregex_iterator(); ++it) {
                ++examples;
                EXPECT_TRUE(words.count((*it)[1])) << file << ": \"" << (*it)[0] << "\" has no room word of the game's";
                EXPECT_LT(std::stoi((*it)[2]), 10000) << file << ": \"" << (*it)[0] << "\"";
            }
    }
    // Without a minimum, screens with no recognisable example would pass, since the loop would
    // check nothing.
    EXPECT_GE(examples, 3);
}

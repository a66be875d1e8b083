// MessageFilter: the channels of channel logging, as 32-bit flags that combine.
#pragma once

#include <cstdint>
#include <string>

#include "data/XmlMapping.h"
#include "platform/core/EnumNames.h"

// Apart from None, every enumerator is a single bit. The value 8 and the bits between Theater and
// MarketPlace have no name here.
enum class MessageFilter : int32_t {
    None = 0,
    // A bit of its own, not a mask of the other channels: All & Crew1 is None.
    All = 1,
    Editor = 1,
    Crew1 = 2,
    Crew2 = 4,
    Crew3 = 16,
    Crew4 = 32,
    Crew5 = 64,
    Crew6 = 128,
    Crew7 = 256,
    Crew8 = 512,
    Tools = 1024,
    Input = 2048,
    Scene = 4096,
    Game = 8192,
    Gui = 16384,
    Player = 32768,
    Analytics = 65536,
    Network = 131072,
    System = 262144,
    Unfiltered = 524288,
    AI = 1048576,
    WritersTool = 2097152,
    ResourceLoader = 4194304,
    UI = 8388608,
    MiniGame = 16777216,
    Theater = 33554432,
    // The sign bit, written as INT32_MIN because 2147483648 does not fit in int32_t. A value that
    // holds it is negative as a number.
    MarketPlace = INT32_MIN,
};

// Crew3 | Network is 16 + 131072 = 131088. The casts are needed because a scoped enum has no
// built-in bit operators.
constexpr MessageFilter operator|(MessageFilter a, MessageFilter b) {
    return static_cast<MessageFilter>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
// Gives None when the two share no bit. Compare the result with None, as a scoped enum does not
// convert to bool.
constexpr MessageFilter operator&(MessageFilter a, MessageFilter b) {
    return static_cast<MessageFilter>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

// In value order; "Editor" is a second name of All and is only read, never written.
CABIN_ENUM_NAMES(MessageFilter, {MessageFilter::None, "None"}, {MessageFilter::All, "All"},
                 {MessageFilter::Editor, "Editor"}, {MessageFilter::Crew1, "Crew1"}, {MessageFilter::Crew2, "Crew2"},
                 {MessageFilter::Crew3, "Crew3"}, {MessageFilter::Crew4, "Crew4"}, {MessageFilter::Crew5, "Crew5"},
                 {MessageFilter::Crew6, "Crew6"}, {MessageFilter::Crew7, "Crew7"}, {MessageFilter::Crew8, "Crew8"},
                 {MessageFilter::Tools, "Tools"}, {MessageFilter::Input, "Input"}, {MessageFilter::Scene, "Scene"},
                 {MessageFilter::Game, "Game"}, {MessageFilter::Gui, "Gui"}, {MessageFilter::Player, "Player"},
                 {MessageFilter::Analytics, "Analytics"}, {MessageFilter::Network, "Network"},
                 {MessageFilter::System, "System"}, {MessageFilter::Unfiltered, "Unfiltered"},
                 {MessageFilter::AI, "AI"}, {MessageFilter::WritersTool, "WritersTool"},
                 {MessageFilter::ResourceLoader, "ResourceLoader"}, {MessageFilter::UI, "UI"},
                 {MessageFilter::MiniGame, "MiniGame"}, {MessageFilter::Theater, "Theater"},
                 {MessageFilter::MarketPlace, "MarketPlace"});

// Marks the enum as combinable for the XML mapping, since a value such as 131088 matches no single
// enumerator. This specialisation must be visible before the template is first used with
// MessageFilter.
template <>
struct XmlFlags<MessageFilter> {
    static constexpr bool value = true;
};
template <>
struct XmlType<MessageFilter> {
    static constexpr const char* name = "MessageFilter";
};

// "Crew3, Network" for combined flags, "None" for none.
std::string MessageFilterName(MessageFilter filter);

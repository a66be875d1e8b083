// The closing word on a run's log: whether anything went wrong. A game in progress logs
// warnings of its own as it goes (keys brought in, an automatic scare, the well's "kill?");
// they stay in the log at their level, and this tells them from the warnings a person should
// read.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {
class Logger;
}

namespace cabin::play {

// True for a warning the game gives in every normal run.
bool IsUsualNotice(const std::string& text);

// "no problems (...)" or the errors and unusual warnings, each with its device; `devices` are
// (label, log) pairs.
std::string LogVerdict(const std::vector<std::pair<std::string, const platform::Logger*>>& devices);

}  // namespace cabin::play

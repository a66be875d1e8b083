// ManualPilot: a person at the terminal plays one device. Commands, one per line:
//   continue        press what moves on (the warning's "I understand", "Next", "Skip")
//   replay          answer the replay question with "Show me again"
//   join NAME       type NAME as the room name and press "Join"
//   look            print what the device shows
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "app/play/Autopilot.h"

namespace cabin::play {

class ManualPilot : public Autopilot {
public:
    explicit ManualPilot(platform::Runtime& device);
    ~ManualPilot() override;

protected:
    void Act() override;

private:
    void Run(const std::string& command);
    std::mutex mMutex;
    std::deque<std::string> mLines;
    std::thread mReader;
};

}  // namespace cabin::play

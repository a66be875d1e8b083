// ManualPilot: a person at the terminal plays one device. Each time the screen settles on
// something new it prints a card (the screen, its texts, its buttons and fields by number) and
// a prompt. Commands, one per line (`help` lists them):
//   tap N | tap LABEL   press a button (or pick a field) by its number or label
//   type TEXT           type into the field on the screen (the picked one when there are several)
//   look                print the card again; `look all` lists every visible widget
//   wait [SECONDS]      read no further commands for a while (for scripts; default 1 s)
//   (the VR device) grab, take key, knock, open, unlock, let go, where, walk, switch, teleport,
//   turn, menu, belt: actor/ManualHeadset.h
//   quit                end the run (so does the end of input)
#pragma once

#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/play/Autopilot.h"
#include "app/play/ScreenCard.h"

namespace cabin::play {

namespace actor {
class ManualHeadset;
}

class ManualPilot : public Autopilot {
public:
    // Reads commands from `in` (stdin for a person) and writes cards and answers to `out`. With
    // `headset` the person wears the VR device's headset and moves it by commands too.
    // Input is read from the descriptor under `in`, by a thread of the pilot's own that the
    // destructor calls off and joins: `in` may be closed once the pilot is gone.
    explicit ManualPilot(platform::Runtime& device, std::FILE* in = stdin, std::FILE* out = stdout, bool headset = false);
    ~ManualPilot() override;
    // After `quit`, or once input has ended and every command read was carried out.
    bool Finished() const { return mQuit; }

protected:
    void Act() override;
    void EveryFrame() override;

private:
    void Read(int fd);
    void Run(const std::string& command);
    void Print(const std::string& text) const;
    void Prompt() const;
    ScreenCard CurrentCard() const;

    std::FILE* mIn;
    std::FILE* mOut;
    std::mutex mMutex;
    std::deque<std::string> mLines;
    std::atomic<bool> mInputEnded{false};
    int mStop[2] = {-1, -1};  // a pipe: a byte written to it calls the reader off
    std::thread mReader;
    bool mQuit = false;
    ScreenCard mShown, mSeen;  // the card last printed; the one seen at the last look
    std::string mPickedField;  // path of the field `type` goes to
    double mWaitUntil = -1;
    std::unique_ptr<actor::ManualHeadset> mHeadset;
};

}  // namespace cabin::play

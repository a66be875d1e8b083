/*
 * Lets typed commands drive one device. A reader thread splits the input into lines and queues
 * them under a mutex, and Act takes at most one line off the queue per call and hands it to Run,
 * so devices are touched only on the side that calls Act and EveryFrame. Act also prints a card
 * once the screen has settled, and holds back commands while a wait runs or the headset is still
 * moving. The end of input is a flag that counts only once the queue is empty.
 */
#include "app/play/ManualPilot.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "app/play/Timeline.h"
#include "app/play/VisibleScreen.h"
#include "platform/core/GameObject.h"
#include "app/play/actor/ManualHeadset.h"

namespace cabin::play {

namespace {

const char* cHelp =
    "Commands:\n"
    "  tap N | tap LABEL   press button N (or the one labelled LABEL), or pick field N for typing\n"
    "  type TEXT           type TEXT into the field on the screen\n"
    "  look                show the screen card again (look all: every visible widget)\n"
    "  wait [SECONDS]      pause before the next command (default 1)\n"
    "  help                this list\n"
    "  quit                end the run (end of input does too)\n";

// The carriage return is stripped too, so lines ending in \r\n give the same commands. A line of
// blanks alone becomes empty, which Act skips.
std::string Trim(const std::string& text) {
    const size_t from = text.find_first_not_of(" \t\r");
    if (from == std::string::npos) return {};
    return text.substr(from, text.find_last_not_of(" \t\r") - from + 1);
}

}  // namespace

ManualPilot::ManualPilot(platform::Runtime& device, std::FILE* in, std::FILE* out, bool headset)
    : Autopilot(device), mIn(in), mOut(out) {
    if (headset) mHeadset = std::make_unique<actor::ManualHeadset>(device);
    // Reading blocks, so it has a thread of its own; lines are carried out in the device's frame.
    if (pipe(mStop) != 0) {
        // Minus one marks both ends as unopened, so the destructor closes neither.
        mStop[0] = mStop[1] = -1;
        Print("Cannot read commands: no pipe to stop the reader with.\n");
        // With no reader the queue stays empty, so the first Act that gets as far as the queue
        // ends the run.
        mInputEnded = true;
    } else {
        // The thread reads the bare descriptor, so anything already buffered inside mIn would not
        // be seen. It starts after the headset and the pipe are set up.
        mReader = std::thread([this, fd = fileno(mIn)] { Read(fd); });
    }
    Print("You are playing this device. Type help for the commands.\n");
}

// The order matters: wake the reader, join it, and only then close the pipe it polls. A thread
// still joinable when its member is destroyed would terminate the program.
ManualPilot::~ManualPilot() {
    if (mReader.joinable()) {
        const char stop = 1;
        // A signal can interrupt the write before the byte goes out, and without that byte the
        // join could wait for ever on a quiet input.
        while (write(mStop[1], &stop, 1) < 0 && errno == EINTR) {
        }
        mReader.join();
    }
    for (int fd : mStop)
        if (fd >= 0) close(fd);
}

// Runs on the reader thread. It shares only mLines, under the mutex, and the atomic mInputEnded
// with the rest of the pilot.
void ManualPilot::Read(int fd) {
    std::string pending;
    char buffer[4096];
    auto take = [&](std::string line) {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(std::move(line));
    };
    for (;;) {
        // Waits without a time limit on the input and the stop pipe together, so a byte in the
        // pipe wakes it even if nobody types.
        pollfd ends[2] = {{fd, POLLIN, 0}, {mStop[0], POLLIN, 0}};
        if (poll(ends, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Tested before the input, so a call to stop wins over commands that are ready to read.
        if (ends[1].revents) return;  // the pilot is going: nobody carries out another line
        if (!ends[0].revents) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Zero bytes means the end of input; a lasting read error is treated the same way.
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        // One read may bring several lines or part of one: "look\nta" queues "look" and keeps "ta"
        // until the rest arrives.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            take(pending.substr(0, end));
        // A line longer than the buffer is taken in pieces, as it always was.
        if (pending.size() >= sizeof buffer) take(std::exchange(pending, {}));
    }
    // A last line without a newline still counts. It must be queued before the flag is set, or Act
    // could find the queue empty with the flag up and quit without carrying it out.
    if (!pending.empty()) take(pending);
    mInputEnded = true;
}

void ManualPilot::EveryFrame() {
    if (!mHeadset) return;
    mHeadset->Frame();
    if (const std::string report = mHeadset->TakeReport(); !report.empty()) {
        Print(report);
        Prompt();
    }
}

// Flushed each time because the prompt has no newline and could otherwise sit in the buffer.
void ManualPilot::Print(const std::string& text) const {
    std::fputs(text.c_str(), mOut);
    std::fflush(mOut);
}

void ManualPilot::Prompt() const { Print("> "); }

ScreenCard ManualPilot::CurrentCard() const {
    ScreenCard::OnView view;
    view.screen = Timeline::ShownScreen(mDevice);
    view.menu = OpenMenuObject(mDevice) != nullptr;
    if (platform::GameObject* loading = LoadingScreenObject(mDevice)) view.loading = loading->Path();
    return ScreenCard::Of(mScreen.widgets(), view);
}

void ManualPilot::Act() {
    if (mQuit) return;
    // A new card once the screen holds still for one look (not in the middle of a fade).
    ScreenCard card = CurrentCard();
    // Prints only when two looks in a row agree and differ from the last printed card. Seeing A,
    // B, C, C after printing A prints once, at the second C. The comparison needs the previous
    // look, so mSeen is replaced afterwards.
    if (card == mSeen && !(card == mShown)) {
        mShown = card;
        Print("\n" + card.Format());
        Prompt();
    }
    mSeen = std::move(card);
    // Cards still appear during a wait; only commands are held back, and they stay in the queue.
    if (mWaitUntil >= 0 && Now() < mWaitUntil) return;
    mWaitUntil = -1;
    if (mHeadset && mHeadset->Busy()) return;  // the hands and feet first finish what they do
    std::string line;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Since the wait and the headset are checked first, the run ends only after the last
        // command has had its time.
        if (mLines.empty()) {
            if (mInputEnded) {
                Print("\n(end of input)\n");
                mQuit = true;
            }
            return;
        }
        // The lock covers just the taking of the line; Run works without it, so the reader can go
        // on queueing.
        line = Trim(mLines.front());
        mLines.pop_front();
    }
    // One command a look, so that what it sets off shows before the next one.
    if (!line.empty()) Run(line);
    if (!mQuit) Prompt();
}

// The headset gets the verb before the commands below it, and whatever it does not accept falls
// through to them. "tap  Join" splits into the verb "tap" and the rest "Join", blanks trimmed.
void ManualPilot::Run(const std::string& command) {
    const size_t space = command.find(' ');
    const std::string verb = command.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : Trim(command.substr(space + 1));
    std::string answer;
    if (verb == "help" || verb == "?") {
        Print(cHelp);
        if (mHeadset) Print(actor::ManualHeadset::Help());
    } else if (mHeadset && mHeadset->Run(verb, rest, answer)) {
        if (!answer.empty()) Print(answer);
    } else if (verb == "quit" || verb == "exit") {
        mQuit = true;
    } else if (verb == "look") {
        if (rest == "all") Print(platform::FormatWidgets(mScreen.widgets()));
        else Print(CurrentCard().Format());
    } else if (verb == "wait") {
        const double seconds = rest.empty() ? 1.0 : std::atof(rest.c_str());
        // atof gives 0 for text that is no number, so "wait abc", "wait -2" and "wait 3600" all
        // pause one second, while "wait 5" pauses five.
        mWaitUntil = Now() + (seconds > 0 && seconds < 3600 ? seconds : 1.0);
    } else if (verb == "tap") {
        // Looks afresh, so a number means the control that has it now, even if the last printed
        // card was different. The pointer below points into this card.
        const ScreenCard card = CurrentCard();
        const ScreenCard::Control* c = rest.empty() ? nullptr : card.Find(rest);
        if (!c) {
            Print("No button '" + rest + "' on this screen (look shows them).\n");
        } else if (c->field) {
            // Kept by path rather than number, so the pick holds when the numbering changes.
            mPickedField = c->path;
            Print("Typing goes to " + c->label + " now.\n");
        } else if (!Tap(c->path, "\"" + c->label + "\"")) {
            Print("\"" + c->label + "\" cannot be pressed right now.\n");
        }
    } else if (verb == "type") {
        const ScreenCard card = CurrentCard();
        const ScreenCard::Control* field = nullptr;
        int fields = 0;
        for (const auto& c : card.controls)
            if (c.field) {
                ++fields;
                // Takes the first field as a fallback and lets the picked one replace it. With a
                // single field no pick is needed; with several and no valid pick, the fallback is
                // refused below.
                if (!field || c.path == mPickedField) field = &c;
            }
        if (!field) Print("There is no field to type into on this screen.\n");
        else if (fields > 1 && field->path != mPickedField) Print("Several fields: pick one first with tap N.\n");
        else if (!Type(field->path, rest)) Print("The field does not take typing right now.\n");
    } else {
        Print("Unknown command '" + verb + "'. Type help for the commands.\n");
    }
}

}  // namespace cabin::play

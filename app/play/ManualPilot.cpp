#include "app/play/ManualPilot.h"

#include <cstdlib>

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
    // The thread is left to end with the process: a blocked read cannot be called off.
    mReader = std::thread([this] {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, mIn)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            std::lock_guard<std::mutex> lock(mMutex);
            mLines.push_back(line);
        }
        mInputEnded = true;
    });
    mReader.detach();
    Print("You are playing this device. Type help for the commands.\n");
}

ManualPilot::~ManualPilot() = default;

void ManualPilot::EveryFrame() {
    if (!mHeadset) return;
    mHeadset->Frame();
    if (const std::string report = mHeadset->TakeReport(); !report.empty()) {
        Print(report);
        Prompt();
    }
}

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
    if (card == mSeen && !(card == mShown)) {
        mShown = card;
        Print("\n" + card.Format());
        Prompt();
    }
    mSeen = std::move(card);
    if (mWaitUntil >= 0 && Now() < mWaitUntil) return;
    mWaitUntil = -1;
    if (mHeadset && mHeadset->Busy()) return;  // the hands and feet first finish what they do
    std::string line;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mLines.empty()) {
            if (mInputEnded) {
                Print("\n(end of input)\n");
                mQuit = true;
            }
            return;
        }
        line = Trim(mLines.front());
        mLines.pop_front();
    }
    // One command a look, so that what it sets off shows before the next one.
    if (!line.empty()) Run(line);
    if (!mQuit) Prompt();
}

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
        mWaitUntil = Now() + (seconds > 0 && seconds < 3600 ? seconds : 1.0);
    } else if (verb == "tap") {
        const ScreenCard card = CurrentCard();
        const ScreenCard::Control* c = rest.empty() ? nullptr : card.Find(rest);
        if (!c) {
            Print("No button '" + rest + "' on this screen (look shows them).\n");
        } else if (c->field) {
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

/*
 * Carries directory calls from the server's thread to a worker and brings the results back. Claim,
 * Find and Release append to a queue under mMutex and wake the worker; Run takes the whole queue,
 * makes the calls unlocked, then stores answers and lost names for Take to swap out. mDirectory
 * and mHeld need no lock because only the worker touches them once started; the first renewal runs
 * before that, on the constructing thread.
 */
#include "platform/net/DirectoryThread.h"

#include <algorithm>
#include <chrono>

namespace platform::net {

namespace {
// How long the thread sleeps at most with nothing asked: renewals and reconnects are due on
// this scale, and it is checked again at once when a request comes.
constexpr double cIdleSeconds = 0.05;
}  // namespace

double DirectoryThread::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

DirectoryThread::DirectoryThread(RoomDirectorySettings settings)
    : mDirectory(settings), mId(mDirectory.Id()), mRenewSeconds(settings.renewSeconds) {
    // Set before the thread starts: from 0, the age tested in Run could exceed the renewal period
    // and hold renewals back until the first Take.
    mLastTake = Now();
    mDirectory.Renew(Now(), {});
    mThread = std::thread([this] { Run(); });
}

DirectoryThread::~DirectoryThread() { Stop(false); }

void DirectoryThread::Withdraw() { Stop(true); }

void DirectoryThread::Stop(bool withdraw) {
    {
        std::lock_guard lock(mMutex);
        mStop = true;
        // Or-ed, so the destructor's Stop(false) after a Withdraw does not undo it; by then the
        // thread is no longer joinable and the join is skipped.
        mWithdraw = mWithdraw || withdraw;
    }
    mWake.notify_all();
    if (mThread.joinable()) mThread.join();
}

uint64_t DirectoryThread::Claim(std::string_view region, std::string_view name) {
    std::lock_guard lock(mMutex);
    const uint64_t ticket = mNextTicket++;
    mRequests.push_back({Request::Kind::Claim, ticket, {std::string(region), std::string(name)}});
    mWake.notify_one();
    return ticket;
}

uint64_t DirectoryThread::Find(std::string_view region, std::string_view name) {
    std::lock_guard lock(mMutex);
    const uint64_t ticket = mNextTicket++;
    mRequests.push_back({Request::Kind::Find, ticket, {std::string(region), std::string(name)}});
    mWake.notify_one();
    return ticket;
}

void DirectoryThread::Release(std::string_view region, std::string_view name) {
    std::lock_guard lock(mMutex);
    // Ticket 0 stands for no answer; those given out start at 1.
    mRequests.push_back({Request::Kind::Release, 0, {std::string(region), std::string(name)}});
    mWake.notify_one();
}

void DirectoryThread::Take(std::vector<Answer>& answers, std::vector<Name>& lost) {
    mLastTake = Now();
    std::lock_guard lock(mMutex);
    // Whatever the caller left in the vectors is swapped in here and then discarded.
    answers.swap(mAnswers);
    mAnswers.clear();
    lost.swap(mLost);
    mLost.clear();
}

void DirectoryThread::Run() {
    std::unique_lock lock(mMutex);
    while (true) {
        mWake.wait_for(lock, std::chrono::duration<double>(cIdleSeconds), [this] { return mStop || !mRequests.empty(); });
        // Leaves with the lock held, which the reads of mWithdraw and mRequests after the loop
        // count on.
        if (mStop) break;
        std::deque<Request> requests;
        requests.swap(mRequests);
        lock.unlock();
        // Outside the lock: these wait for the directory, and the server asks on meanwhile.
        std::vector<Answer> answers;
        for (const Request& request : requests) {
            const auto& [region, name] = request.name;
            switch (request.kind) {
                case Request::Kind::Claim: {
                    Answer answer{request.ticket, mDirectory.Claim(region, name)};
                    if (answer.place.outcome == RoomDirectory::Outcome::Here) mHeld.insert(request.name);
                    answers.push_back(std::move(answer));
                    break;
                }
                case Request::Kind::Find: answers.push_back({request.ticket, mDirectory.Find(region, name)}); break;
                case Request::Kind::Release:
                    mHeld.erase(request.name);
                    mDirectory.Release(region, name);
                    break;
            }
        }
        std::vector<Name> lost;
        const double now = Now();
        // With a renewal period of 1 s, a last Take 1.2 s ago blocks the renewal even when it is
        // due; the next Take allows it again.
        if (mDirectory.Due(now) && now - mLastTake.load() < mRenewSeconds) {
            lost = mDirectory.Renew(now, std::vector<Name>(mHeld.begin(), mHeld.end()));
            // Forgotten here, so the next renewal does not list names that another server holds.
            for (const Name& name : lost) mHeld.erase(name);
        }
        lock.lock();
        mAnswers.insert(mAnswers.end(), std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end()));
        mLost.insert(mLost.end(), lost.begin(), lost.end());
    }
    if (!mWithdraw) return;
    // A clean stop: creates and joins still waiting are dropped; every name and the lease go.
    std::deque<Request> requests;
    requests.swap(mRequests);
    lock.unlock();
    for (const Request& request : requests)
        if (request.kind == Request::Kind::Release) mHeld.insert(request.name);  // released below with the rest
    for (const Name& name : mHeld) mDirectory.Release(name.first, name.second);
    mHeld.clear();
    mDirectory.Withdraw();
}

}  // namespace platform::net

/*
 * Runs a state machine that decides when to call AttemptDownload. Each Update adds the frame time
 * and takes one step, so an interval running out only arms the request and the next Update sends
 * it. Outcomes come in through OnDownloadSuccess and OnDownloadFailure; a success switches to the
 * subsequent interval.
 */
#include "data/DownloadFrequency.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

using State = DownloadFrequency::eDownloadFrequencyState;

DownloadFrequency::DownloadFrequency(iDownloaderInterface& downloader, float initialRequestSeconds,
                                     float subsequentRequestSeconds)
    : mDownloader(downloader),
      mInitialRequestSeconds(initialRequestSeconds),
      mSubsequentRequestSeconds(subsequentRequestSeconds) {}

void DownloadFrequency::Update() { Update(platform::Time::deltaTime()); }

void DownloadFrequency::Update(float deltaTime) {
    mTimeSinceDownloadRequested += deltaTime;
    switch (mState) {
        case State::InitialDownloadNotYetDue:
            // With a 5-second interval and 1-second frames, the fifth Update after a request arms
            // the next one and the sixth sends it.
            if (mTimeSinceDownloadRequested >= mInitialRequestSeconds) mState = State::InitialDownloadMakeRequest;
            break;
        case State::InitialDownloadMakeRequest:
            mDownloader.AttemptDownload();
            // Set after the call, so an outcome must be reported once AttemptDownload has
            // returned; one reported inside it would log an error and be overwritten here.
            mState = State::InitialDownloadNotYetDue;
            mTimeSinceDownloadRequested = 0;
            break;
        case State::InitialDownloadFailed:
            mState = State::InitialDownloadNotYetDue;
            break;
        case State::InitialDownloadSucceeded:
        case State::SubsequentDownloadFailed:
        case State::SubsequentDownloadSucceeded:
            // The clock is not reset, so the wait still counts from the last request.
            mState = State::SubsequentDownloadNotYetDue;
            break;
        case State::SubsequentDownloadNotYetDue:
            if (mTimeSinceDownloadRequested >= mSubsequentRequestSeconds) mState = State::SubsequentDownloadMakeRequest;
            break;
        case State::SubsequentDownloadMakeRequest:
            mDownloader.AttemptDownload();
            mState = State::SubsequentDownloadNotYetDue;
            mTimeSinceDownloadRequested = 0;
            break;
        default:
            platform::Log::Error("DownloadFrequency in unexpected state! FIX ME!!!");
            mState = State::SubsequentDownloadFailed;
            break;
    }
}

void DownloadFrequency::OnDownloadSuccess() {
    if (mState == State::SubsequentDownloadNotYetDue) return;
    if (mState != State::InitialDownloadNotYetDue)
        platform::Log::Error("DownloadFrequency object is in an unexpected state (" + platform::EnumName(mState) +
                             ") for OnDownloadSuccess()");
    // Reached from an unexpected state too, after the error is logged. The next request is due one
    // subsequent interval after the last request, not after this success.
    mState = State::SubsequentDownloadNotYetDue;
}

void DownloadFrequency::OnDownloadFailure() {
    // A failure while waiting changes nothing; the running interval brings the retry.
    if (mState == State::InitialDownloadNotYetDue || mState == State::SubsequentDownloadNotYetDue) return;
    platform::Log::Error("DownloadFrequency object is in an unexpected state (" + platform::EnumName(mState) +
                         ") for OnDownloadFailure()");
    // Falls back to the initial phase, and the next Update sends a request at once.
    mState = State::InitialDownloadMakeRequest;
}

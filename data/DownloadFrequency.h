// DownloadFrequency: when a downloader asks again. The first request goes out at once; until
// one succeeds, requests repeat every initial interval; after that, every subsequent interval.
#pragma once

#include "data/iDownloaderInterface.h"
#include "platform/core/EnumNames.h"

class DownloadFrequency {
public:
    enum class eDownloadFrequencyState {
        InitialDownloadNotYetDue = 0,
        InitialDownloadMakeRequest = 1,
        InitialDownloadFailed = 2,
        InitialDownloadSucceeded = 3,
        SubsequentDownloadNotYetDue = 4,
        SubsequentDownloadMakeRequest = 5,
        SubsequentDownloadFailed = 6,
        SubsequentDownloadSucceeded = 7,
    };

    DownloadFrequency(iDownloaderInterface& downloader, float initialRequestSeconds, float subsequentRequestSeconds);

    // Once per frame while the internet is up; deltaTime is the frame's length in seconds.
    void Update(float deltaTime);
    void Update();
    void OnDownloadSuccess();
    void OnDownloadFailure();

    eDownloadFrequencyState State() const { return mState; }
    float TimeSinceDownloadRequested() const { return mTimeSinceDownloadRequested; }
    // For tests of the unexpected-state guard.
    void ForceState(eDownloadFrequencyState state) { mState = state; }

private:
    eDownloadFrequencyState mState = eDownloadFrequencyState::InitialDownloadMakeRequest;
    float mTimeSinceDownloadRequested = 0;
    iDownloaderInterface& mDownloader;
    float mInitialRequestSeconds;
    float mSubsequentRequestSeconds;
};

CABIN_ENUM_NAMES(DownloadFrequency::eDownloadFrequencyState,
                 {DownloadFrequency::eDownloadFrequencyState::InitialDownloadNotYetDue, "InitialDownloadNotYetDue"},
                 {DownloadFrequency::eDownloadFrequencyState::InitialDownloadMakeRequest, "InitialDownloadMakeRequest"},
                 {DownloadFrequency::eDownloadFrequencyState::InitialDownloadFailed, "InitialDownloadFailed"},
                 {DownloadFrequency::eDownloadFrequencyState::InitialDownloadSucceeded, "InitialDownloadSucceeded"},
                 {DownloadFrequency::eDownloadFrequencyState::SubsequentDownloadNotYetDue, "SubsequentDownloadNotYetDue"},
                 {DownloadFrequency::eDownloadFrequencyState::SubsequentDownloadMakeRequest,
                  "SubsequentDownloadMakeRequest"},
                 {DownloadFrequency::eDownloadFrequencyState::SubsequentDownloadFailed, "SubsequentDownloadFailed"},
                 {DownloadFrequency::eDownloadFrequencyState::SubsequentDownloadSucceeded,
                  "SubsequentDownloadSucceeded"});

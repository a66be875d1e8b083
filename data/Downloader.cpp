/*
 * Runs one download at a time in step with the frame loop. Start builds the schedule and the
 * transfer client and subscribes to the monitor; Update first collects a finished transfer, then
 * lets the schedule run once the internet has been seen up. A completed transfer reports to the
 * schedule, and a good one also leaves its bytes for ParseDownloadIfAvailable.
 */
#include "data/Downloader.h"

#include "data/InternetMonitor.h"
#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(Downloader);

void Downloader::Start() {
    mFrequency = std::make_unique<DownloadFrequency>(*this, InitialRequestInterval, SubsequentRequestInterval);
    mWebClient = std::make_unique<HttpDownload>();
    if (MaxResponseBytes > 0) mWebClient->maxResponseBytes = static_cast<size_t>(MaxResponseBytes);
    InternetMonitor* monitor = InternetMonitor::Get();
    if (!monitor) {
        platform::Log::Warning("Downloader: no InternetMonitor on this device; nothing will be downloaded");
        return;
    }
    mInternetUp = monitor->InternetIsUp.Add([this] { mInternetIsUp = true; });
    // InternetIsUp fires on a change of status, so a monitor that is already up would otherwise go
    // unnoticed.
    if (monitor->InternetStatus == eInternetStatus::INTERNET_UP) mInternetIsUp = true;
}

void Downloader::Update() {
    if (mWebClient && mWebClient->Poll()) OnDownloadCompleted(mWebClient->TakeResult());
    if (mInternetIsUp && mFrequency) mFrequency->Update();
}

void Downloader::OnDestroy() {
    // The handler captures this, so it must not outlive the object.
    mInternetUp.Reset();
    mWebClient.reset();
}

void Downloader::AttemptDownload() {
    if (!mWebClient || mWebClient->IsBusy()) return;
    std::string error;
    if (!mWebClient->Start(mURL, error)) {
        platform::Log::Error("Downloader Exception: " + error);
        DataRequestFailed.Invoke();
        return;
    }
    DataRequested.Invoke();
}

void Downloader::OnDownloadCompleted(HttpDownload::Result result) {
    if (result.cancelled || !result.succeeded || result.content.empty()) {
        mFrequency->OnDownloadFailure();
        return;
    }
    // Stored before the event, so a DataDownloaded handler can parse the bytes at once.
    DownloadedByteArray = std::move(result.content);
    mFrequency->OnDownloadSuccess();
    DataDownloaded.Invoke();
}

std::string Downloader::ParseByteArrayToXML(const std::vector<uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a UTF-8 byte-order mark is not text
    return text;
}

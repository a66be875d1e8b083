// Downloader: fetches one address (mURL, set by a derived downloader or the scene) on the
// schedule of its DownloadFrequency while InternetMonitor reports the internet up, and can
// parse what it fetched as an XML record. The transfer runs in the background (HttpDownload,
// polled each frame); completion and the events arrive on the main thread in Update.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DownloadFrequency.h"
#include "data/HttpDownload.h"
#include "data/XmlMapping.h"
#include "data/iDownloaderInterface.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"

class Downloader : public platform::Behaviour, public iDownloaderInterface {
public:
    float InitialRequestInterval = 60;
    float SubsequentRequestInterval = 3600;
    // A larger response fails the download rather than filling memory.
    int MaxResponseBytes = static_cast<int>(HttpDownload::kDefaultMaxResponseBytes);

    platform::Event<> DataRequested;
    platform::Event<> DataDownloaded;
    platform::Event<> DataRequestFailed;

    template <class V>
    void Fields(V& v) {
        v("InitialRequestInterval", InitialRequestInterval);
        v("SubsequentRequestInterval", SubsequentRequestInterval);
        v("MaxResponseBytes", MaxResponseBytes);
        v("mURL", mURL);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void AttemptDownload() override;

    bool IsReady() const { return mIsReady; }
    bool InternetIsUp() const { return mInternetIsUp; }
    const DownloadFrequency* Frequency() const { return mFrequency.get(); }
    bool IsBusy() const { return mWebClient && mWebClient->IsBusy(); }

    static std::string ParseByteArrayToXML(const std::vector<uint8_t>& bytes);

    // The downloaded content as a record of type T, or nothing (no content, empty text, or a
    // document that is not a T: logged, and the content kept).
    template <class T>
    std::optional<T> ParseDownloadIfAvailable() {
        if (DownloadedByteArray.empty()) return std::nullopt;
        const std::string text = ParseByteArrayToXML(DownloadedByteArray);
        if (text.empty()) return std::nullopt;
        try {
            T record = XmlDeserializeFromString<T>(text, mURL);
            DownloadedByteArray.clear();
            mIsReady = true;
            return record;
        } catch (const SerializationError& e) {
            platform::Log::Error(std::string("Downloader: ") + e.what());
            return std::nullopt;
        }
    }

    void SetURL(std::string url) { mURL = std::move(url); }

protected:
    std::vector<uint8_t> DownloadedByteArray;
    std::string mURL;

private:
    void OnDownloadCompleted(HttpDownload::Result result);

    bool mIsReady = false;
    bool mInternetIsUp = false;
    std::unique_ptr<HttpDownload> mWebClient;
    std::unique_ptr<DownloadFrequency> mFrequency;
    platform::Subscription mInternetUp;
};

// HttpDownload: one HTTP(S) transfer at a time into memory, advanced without blocking by
// Poll() once per frame (libcurl's multi interface; name resolution runs on curl's own
// resolver thread). Only http and https are spoken, redirects included, and a transfer that
// began on https never follows a redirect to plain http. An HTTP error status, or a response
// larger than maxResponseBytes, counts as a failed transfer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class HttpDownload {
public:
    struct Result {
        bool cancelled = false;
        bool succeeded = false;
        long status = 0;             // HTTP status, 0 when none arrived
        std::string error;           // why it failed
        std::vector<uint8_t> content;
    };

    HttpDownload();
    ~HttpDownload();
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    // False (with the reason) when the transfer cannot be started.
    bool Start(const std::string& url, std::string& error);
    // Stops a running transfer; the next Poll() reports it cancelled.
    void Cancel();
    bool IsBusy() const { return mBusy; }
    // Advances the transfer; true once, when it has ended (see result()).
    bool Poll();
    const Result& result() const { return mResult; }
    Result TakeResult();

    long timeoutSeconds = 100;
    long connectTimeoutSeconds = 30;
    static constexpr size_t kDefaultMaxResponseBytes = 8 * 1024 * 1024;
    size_t maxResponseBytes = kDefaultMaxResponseBytes;

    // The schemes a redirect from this address may lead to.
    static const char* RedirectProtocols(std::string_view url);

private:
    void Finish(bool cancelled, int code);

    void* mMulti = nullptr;
    void* mEasy = nullptr;
    bool mBusy = false;
    bool mCancelPending = false;
    struct Sink {
        std::vector<uint8_t> bytes;
        size_t limit = 0;
        bool overflowed = false;
    } mBuffer;
    char mErrorBuffer[256] = {};
    Result mResult;
};

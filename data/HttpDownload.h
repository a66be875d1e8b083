// HttpDownload: one HTTP(S) transfer at a time into memory, advanced without blocking by
// Poll() once per frame (libcurl's multi interface; name resolution runs on curl's own
// resolver thread). Only http and https are spoken, redirects included; an HTTP error status
// counts as a failed transfer.
#pragma once

#include <cstdint>
#include <string>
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

private:
    void Finish(bool cancelled, int code);

    void* mMulti = nullptr;
    void* mEasy = nullptr;
    bool mBusy = false;
    bool mCancelPending = false;
    std::vector<uint8_t> mBuffer;
    char mErrorBuffer[256] = {};
    Result mResult;
};

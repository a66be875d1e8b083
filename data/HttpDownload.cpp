/*
 * Drives one curl easy handle through a multi handle, so that a transfer advances a little on each
 * Poll. Start configures and queues the handle, Collect gathers the body in mBuffer while Poll
 * runs curl, and Finish turns the outcome into mResult and frees the handle. The caller takes the
 * result before starting again, because Start clears it. Cancel just sets a flag, so the teardown
 * happens in the next Poll.
 */
#include "data/HttpDownload.h"

#include <cctype>

#include <curl/curl.h>

namespace {

// curl's global state is set up once and released at exit.
struct CurlGlobal {
    CurlGlobal() { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }
    ~CurlGlobal() {
        if (ok) curl_global_cleanup();
    }
    bool ok = false;
    static bool Ready() {
        // Built on the first call, so curl is set up when the first HttpDownload is made and the
        // outcome is remembered for later ones.
        static CurlGlobal global;
        return global.ok;
    }
};

// Curl's write callback, called with successive pieces of the body. The overflowed flag lets
// Finish name the size as the cause of the abort. With a limit of 100 and 90 bytes held, a piece
// of 10 fits and one of 11 is refused whole.
template <class Sink>
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->bytes.size() + n > sink->limit) {
        sink->overflowed = true;
        return 0;  // ends the transfer with a write error
    }
    sink->bytes.insert(sink->bytes.end(), data, data + n);
    return n;
}

// The prefix must be given in lower case, since just the text is folded: "HTTPS:" matches
// "https:".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

const char* HttpDownload::RedirectProtocols(std::string_view url) {
    return StartsWithNoCase(url, "https:") ? "https" : "http,https";
}

HttpDownload::HttpDownload() {
    if (CurlGlobal::Ready()) mMulti = curl_multi_init();
}

HttpDownload::~HttpDownload() {
    // Curl wants the easy handle detached before either handle is cleaned up.
    if (mEasy) {
        curl_multi_remove_handle(static_cast<CURLM*>(mMulti), static_cast<CURL*>(mEasy));
        curl_easy_cleanup(static_cast<CURL*>(mEasy));
    }
    if (mMulti) curl_multi_cleanup(static_cast<CURLM*>(mMulti));
}

bool HttpDownload::Start(const std::string& url, std::string& error) {
    if (mBusy) {
        error = "a transfer is already running";
        return false;
    }
    if (!mMulti) {
        error = "the HTTP library could not be set up";
        return false;
    }
    if (url.empty()) {
        error = "no address to download";
        return false;
    }
    if (mEasy) {
        curl_easy_cleanup(static_cast<CURL*>(mEasy));
        mEasy = nullptr;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        error = "cannot create an HTTP transfer";
        return false;
    }
    mBuffer = {};
    mBuffer.limit = maxResponseBytes;
    mErrorBuffer[0] = 0;
    mResult = {};
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(url));
    // Refuses a response whose announced length is too large; Collect catches one that announces
    // no length.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Without this, the body of a 404 page would count as downloaded content.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect<Sink>);
    // Curl holds raw pointers to mBuffer and mErrorBuffer until the handle is cleaned up, so this
    // object must stay in place while a transfer runs.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &mBuffer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, mErrorBuffer);
    if (curl_multi_add_handle(static_cast<CURLM*>(mMulti), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        error = "cannot queue the HTTP transfer";
        return false;
    }
    mEasy = easy;
    mBusy = true;
    mCancelPending = false;
    return true;
}

void HttpDownload::Cancel() {
    if (mBusy) mCancelPending = true;
}

void HttpDownload::Finish(bool cancelled, int code) {
    auto* easy = static_cast<CURL*>(mEasy);
    mResult.cancelled = cancelled;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &mResult.status);
    if (!cancelled) {
        mResult.succeeded = code == CURLE_OK;
        if (mBuffer.overflowed || code == CURLE_FILESIZE_EXCEEDED)
            mResult.error = "the response is larger than " + std::to_string(maxResponseBytes) + " bytes";
        else if (!mResult.succeeded)
            mResult.error = mErrorBuffer[0] ? mErrorBuffer : curl_easy_strerror(static_cast<CURLcode>(code));
        else
            mResult.content = std::move(mBuffer.bytes);
    }
    mBuffer = {};
    curl_multi_remove_handle(static_cast<CURLM*>(mMulti), easy);
    curl_easy_cleanup(easy);
    mEasy = nullptr;
    mBusy = false;
}

bool HttpDownload::Poll() {
    if (!mBusy) return false;
    if (mCancelPending) {
        Finish(true, CURLE_ABORTED_BY_CALLBACK);
        return true;
    }
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(mMulti), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(mMulti), &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == mEasy) {
            // Finish removes the handle, which invalidates message, so the code is passed by value
            // and the loop is left at once.
            Finish(false, message->data.result);
            return true;
        }
    }
    return false;
}

HttpDownload::Result HttpDownload::TakeResult() {
    Result taken = std::move(mResult);
    // Moving leaves the flags and status as they were, so they are reset here.
    mResult = {};
    return taken;
}

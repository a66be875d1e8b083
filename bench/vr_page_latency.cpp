// A pose from the VR page to the runtime: a page's client on loopback sends WebXR frames at a
// headset's 72 Hz over the live channel while the device steps at 90 Hz in real time, as `cabin
// play --vr-web` does; each sample is the time from a frame's send to the device step whose
// headset poll applied it.
// One VR frame is 11.1 ms at 90 Hz.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "app/web/WebActor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/VrService.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The page: sends a frame every 1/72 s whose head stands `n` millimetres to the right, and
// reads (and drops) what the device sends, as a page would draw it.
class PageClient {
public:
    PageClient(uint16_t port, std::vector<double>& sentAt) : mSocket(mIo), mTimer(mIo), mSentAt(sentAt) {
        asio::ip::tcp::resolver resolver(mIo);
        asio::connect(mSocket.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
        const std::string host = "127.0.0.1:" + std::to_string(port);
        mSocket.set_option(websocket::stream_base::decorator(
            [host](websocket::request_type& r) { r.set(beast::http::field::origin, "http://" + host); }));
        mSocket.handshake(host, "/live");
        Read();
        Tick();
        mThread = std::thread([this] { mIo.run(); });
    }
    ~PageClient() {
        asio::post(mIo, [this] {
            mStopped = true;
            mTimer.cancel();
            beast::error_code ec;
            mSocket.next_layer().close(ec);
        });
        mThread.join();
    }

private:
    void Read() {
        mSocket.async_read(mBuffer, [this](beast::error_code ec, size_t) {
            if (ec) return;
            mBuffer.consume(mBuffer.size());
            Read();
        });
    }
    void Tick() {
        if (mStopped) return;
        const size_t n = ++mCount;
        if (n < mSentAt.size()) {
            nlohmann::json frame{{"t", "xr"}, {"focus", true},
                                 {"head", {static_cast<double>(n) * 1e-3, 1.6, 0, 0, 0, 0, 1}},
                                 {"right", {{"grip", {0.2, 1.1, -0.2, 0, 0, 0, 1}}, {"buttons", {0, 0}}}}};
            mOut = frame.dump();
            mSentAt[n] = Seconds(Clock::now());
            mSocket.text(true);
            beast::error_code ec;
            mSocket.write(asio::buffer(mOut), ec);
        }
        mTimer.expires_after(std::chrono::microseconds(1000000 / 72));
        mTimer.async_wait([this](beast::error_code ec) {
            if (!ec) Tick();
        });
    }

    asio::io_context mIo;
    websocket::stream<asio::ip::tcp::socket> mSocket;
    asio::steady_timer mTimer;
    beast::flat_buffer mBuffer;
    std::vector<double>& mSentAt;
    std::string mOut;
    size_t mCount = 0;
    bool mStopped = false;
    std::thread mThread;
};

void BM_PagePoseToRuntime(benchmark::State& state) {
    platform::Runtime rt{{.name = "actor", .echoLog = false}};
    {
        platform::Runtime::Scope scope(rt);
        rt.GetSceneManager().CreateScene("Cabin");
        platform::GameObject::Create("VRRig")->AddComponent<platform::CameraRig>();
    }
    cabin::web::WebActor page(rt, {});
    std::string error;
    if (!page.Start(error)) return state.SkipWithError(error.c_str());
    std::vector<double> sentAt(4000, 0), samples;
    for (auto _ : state) {
        PageClient client(page.port(), sentAt);
        const auto frame = std::chrono::microseconds(1000000 / 90);
        auto next = Clock::now();
        long last = 0;
        for (int i = 0; i < 90 * 8; ++i) {
            page.TakeFrames();
            rt.Step();
            const double now = Seconds(Clock::now());
            const long n = std::lround(rt.Service<platform::VrService>().rawFrame().head.position.x * 1e3);
            if (n > last && n < static_cast<long>(sentAt.size()) && sentAt[n] > 0) {
                if (i > 90) samples.push_back((now - sentAt[n]) * 1e3);  // after a second's settling
                last = n;
            }
            page.Frame();
            std::this_thread::sleep_until(next += frame);
        }
    }
    state.counters["p50_ms"] = Percentile(samples, 0.50);
    state.counters["p99_ms"] = Percentile(samples, 0.99);
    state.counters["samples"] = static_cast<double>(samples.size());
    state.counters["vr_frame_ms"] = 1000.0 / 90.0;
}
BENCHMARK(BM_PagePoseToRuntime)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

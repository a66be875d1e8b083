// The Director's web page from the device's side: what a page is sent (the laid-out view and
// its changes) and what it may do (taps, typing and scrolling on what the screen shows, from
// the controlling page only), over the real HTTP server and live channel.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "LivePage.h"
#include "app/web/PageView.h"
#include "app/web/WebDirector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

using namespace platform;
using nlohmann::json;
using web_test::Page;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

// Adds a RectTransform whose anchors are fractions of the parent. With both anchors at one point,
// size is the rectangle's own size and position moves it from that point. With anchors {0, 0} to
// {1, 1} and zero position and size, it fills the parent.
RectTransform* Rect(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// A join screen in miniature: a button with its label, a field, a button that is switched off,
// one faded out by its group, and a sheet of paper in the world that is not on the screen.
struct Screenful {
    // Declared first because members are destroyed in reverse order: the subscription below goes
    // before the runtime that owns the button it listens to.
    Runtime rt{{.name = "director", .echoLog = false}};
    Button* join = nullptr;
    Button* off = nullptr;
    InputField* field = nullptr;
    Text* label = nullptr;
    int clicks = 0;
    // The handler captures this, so a Screenful must stay where it was built; copying or moving it
    // would leave the count going to the old object.
    Subscription clicked;

    Screenful() {
        // GameObject::Create and Screen::SetResolution take no runtime argument; the scope names
        // the one they act on. The tests open a scope of their own before they switch objects off,
        // resize the screen or build more of it.
        Runtime::Scope scope(rt);
        rt.GetSceneManager().CreateScene("UI");
        // The rectangles the tests expect are worked out from this resolution, so a change here
        // changes them too.
        Screen::SetResolution(1920, 1080);
        auto* root = GameObject::Create("Root");
        root->AddComponent<Canvas>();
        Rect(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});

        auto* joinObject = GameObject::Create("Join", &root->transform());
        // The screen's centre is (960, 540), so the button's centre is (1060, 490) and it spans x
        // 960 to 1160 and y 450 to 530, counted from the bottom. Counted from the top, as the page
        // does, its upper edge is at 1080 - 530 = 550.
        Rect(joinObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 80});
        joinObject->AddComponent<Image>()->sprite = "ButtonFrame";
        join = joinObject->AddComponent<Button>();
        clicked = join->onClick.Add([this] { ++clicks; });
        // A child stretched over the button, so that the two share one rectangle and a touch on
        // the label has to be traced up to its parent.
        auto* labelObject = GameObject::Create("Label", &joinObject->transform());
        Rect(labelObject, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        label = labelObject->AddComponent<Text>();
        label->text = "Join";
        label->fontSize = 32;

        auto* fieldObject = GameObject::Create("Name", &root->transform());
        Rect(fieldObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {400, 60});
        fieldObject->AddComponent<Image>();
        field = fieldObject->AddComponent<InputField>();

        auto* offObject = GameObject::Create("Off", &root->transform());
        Rect(offObject, {0, 0}, {0, 0}, {50, 50}, {100, 100});
        offObject->AddComponent<Image>();
        off = offObject->AddComponent<Button>();
        // Still visible and still laid out: this is the case of a widget that is drawn but may not
        // be tapped.
        off->interactable = false;

        auto* faded = GameObject::Create("Faded", &root->transform());
        Rect(faded, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // The alpha sits on the parent, while Hidden itself has an ordinary image and an enabled
        // button. Hidden can be left out only by looking at the groups above it.
        faded->AddComponent<CanvasGroup>()->alpha = 0;
        auto* hiddenObject = GameObject::Create("Hidden", &faded->transform());
        Rect(hiddenObject, {0, 0}, {0, 0}, {300, 300}, {100, 100});
        hiddenObject->AddComponent<Image>();
        hiddenObject->AddComponent<Button>();

        // Created without a parent, so its path starts at Paper and no setting of the Root canvas
        // applies to it.
        auto* paper = GameObject::Create("Paper");
        paper->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        GameObject::Create("RoomName", &paper->transform())->AddComponent<Text>()->text = "EUROPE42";
    }
};

// Finds a widget by its key, the object's path followed by # and the component type, since one
// object can give several widgets. The pointer leads into the message passed in, so keep that
// message in a named variable for as long as the result is used. Returns null when no widget has
// the key.
const json* Widget(const json& full, const std::string& key) {
    for (auto& w : full["widgets"])
        if (w["key"] == key) return &w;
    return nullptr;
}

TEST(WebPageView, DrawsWhatTheScreenShowsAtItsLaidOutRectangles) {
    Screenful s;
    const auto view = cabin::web::ReadPageView(s.rt);
    const json full = cabin::web::FullMessage(view, 1);
    EXPECT_EQ(full["screen"], json({1920, 1080}));

    const json* button = Widget(full, "Root/Join#Button");
    ASSERT_NE(button, nullptr);
    // Centre anchors, 100 right and 50 down, 200 x 80; the page's origin is the top left.
    EXPECT_EQ((*button)["rect"], json({960, 1080 - 450 - 80, 200, 80}));
    EXPECT_EQ((*button)["interactable"], true);
    const json* label = Widget(full, "Root/Join/Label#Text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["rect"], (*button)["rect"]);
    EXPECT_EQ((*label)["text"], "Join");
    EXPECT_EQ((*label)["size"], 32);
    // A finger on the label lands on its button.
    EXPECT_EQ((*label)["touch"], "Root/Join");
    EXPECT_EQ((*Widget(full, "Root/Join#Image"))["sprite"], "ButtonFrame");

    EXPECT_EQ((*Widget(full, "Root/Off#Button"))["interactable"], false);
    EXPECT_EQ(Widget(full, "Root/Faded/Hidden#Button"), nullptr) << "faded out by its group";
    EXPECT_EQ(Widget(full, "Paper/RoomName#Text"), nullptr) << "a world-space canvas is not on the screen";
    // These lists hold object paths, without the component suffix of the widget keys. The whole
    // list is compared, so Off or Hidden turning up beside Join would fail here.
    EXPECT_EQ(view.tappable, std::vector<std::string>{"Root/Join"});
    EXPECT_EQ(view.typeable, std::vector<std::string>{"Root/Name"});
}

TEST(WebPageView, ChangesTravelAsDiffs) {
    Screenful s;
    // The view is a snapshot: it keeps the old text while the screen changes, which is what lets
    // two views be compared.
    const auto before = cabin::web::ReadPageView(s.rt);
    // Equal views give a null message rather than an empty diff, so a caller can tell that there
    // is nothing to send.
    EXPECT_TRUE(cabin::web::DiffMessage(before, before, 2).is_null());

    s.label->text = "Joining";
    auto after = cabin::web::ReadPageView(s.rt);
    json diff = cabin::web::DiffMessage(before, after, 2);
    // Only the label's Text widget differs; the button and its image are not sent again. The size
    // is asserted because the next line indexes the first entry.
    ASSERT_EQ(diff["set"].size(), 1u);
    EXPECT_EQ(diff["set"][0]["text"], "Joining");
    EXPECT_TRUE(diff["remove"].empty());
    // The order is left out while the same widgets stay on the screen, and comes with the diff
    // below, where some have gone.
    EXPECT_FALSE(diff.contains("order"));

    {
        Runtime::Scope scope(s.rt);
        s.join->gameObject().SetActive(false);
    }
    const auto gone = cabin::web::ReadPageView(s.rt);
    diff = cabin::web::DiffMessage(after, gone, 3);
    // Switching off the parent takes the label with it. Arrays compare in order, so this also
    // fixes the sequence: the object's components as they were added, then its children.
    EXPECT_EQ(diff["remove"], json({"Root/Join#Image", "Root/Join#Button", "Root/Join/Label#Text"}));
    EXPECT_TRUE(diff.contains("order"));

    {
        Runtime::Scope scope(s.rt);
        // The name field shows the effect: its centre moves from (960, 640) to (422, 295), so its
        // page rectangle goes from {760, 410, 400, 60} to {222, 65, 400, 60}.
        Screen::SetResolution(844, 390);
    }
    diff = cabin::web::DiffMessage(gone, cabin::web::ReadPageView(s.rt), 4);
    EXPECT_EQ(diff["screen"], json({844, 390}));
    EXPECT_FALSE(diff["set"].empty()) << "every stretched widget moves";
}

TEST(WebAddress, PortOrBindAndPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* bind;
        uint16_t port;
    };
    // A bare port binds to loopback, and the brackets of an IPv6 address are stripped. Port 0 is
    // accepted, while 70000 is over the 16-bit limit of 65535. A missing host, a missing port or
    // trailing letters are errors.
    for (const Case& c : {Case{"8080", true, "127.0.0.1", 8080}, Case{"0.0.0.0:9000", true, "0.0.0.0", 9000},
                          Case{"[::1]:0", true, "::1", 0}, Case{"70000", false, "", 0}, Case{"host:", false, "", 0},
                          Case{":80", false, "", 0}, Case{"80x", false, "", 0}, Case{"", false, "", 0}}) {
        // Fresh options for each case, so that a bind or port parsed earlier cannot pass for this
        // one's.
        cabin::web::WebServerOptions o;
        std::string error;
        EXPECT_EQ(cabin::web::ParseWebAddress(c.text, o, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(o.bind, c.bind) << c.text;
            EXPECT_EQ(o.port, c.port) << c.text;
        } else {
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
        }
    }
}

struct WebDirectorRig {
    Screenful screen;
    // Built from the runtime in screen, so it must stay declared after it: it is then constructed
    // later and destroyed earlier.
    cabin::web::WebDirector director{screen.rt, {}};
    WebDirectorRig() {
        std::string error;
        // An ASSERT returns from its function and cannot be used in a constructor, so a failed
        // start is recorded here and the test carries on.
        EXPECT_TRUE(director.Start(error)) << error;
    }
    // Steps frames until the condition holds (the server is on its own thread) or gives up.
    template <class F>
    bool Until(F condition) {
        // At 5 ms of sleep a round, giving up takes at least two seconds. Tests also pass a
        // condition that is always false, to run all 400 frames and give an unwanted effect time
        // to show.
        for (int i = 0; i < 400; ++i) {
            screen.rt.Step();
            director.Frame();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST(WebDirectorPage, TheControllingPageActsOnlyOnWhatTheScreenShows) {
    WebDirectorRig rig;
    Page page(rig.director.port());
    // The first whole view must have arrived before the page acts on it.
    ASSERT_TRUE(rig.Until([&] {
        for (auto& m : page.Messages())
            if (m["t"] == "full") return true;
        return false;
    }));
    EXPECT_EQ(page.Role(), "control");

    // The expected values are running totals after the message, not its own effect: the one good
    // tap leaves clicks at 1 for the rest of the table, and a refused text leaves the earlier one
    // in the field.
    struct Case {
        json message;
        int clicks;
        const char* fieldText;
    };
    const std::string big(300, 'A');
    const Case cases[] = {
        {{{"t", "tap"}, {"path", "Root/Join"}}, 1, ""},
        {{{"t", "tap"}, {"path", "Root/Join/Label"}}, 1, ""},    // a label is not a button
        {{{"t", "tap"}, {"path", "Root/Off"}}, 1, ""},           // switched off
        {{{"t", "tap"}, {"path", "Root/Faded/Hidden"}}, 1, ""},  // not on the screen
        {{{"t", "tap"}, {"path", 7}}, 1, ""},
        {{{"t", "type"}, {"path", "Root/Name"}, {"text", "EUROPE12"}}, 1, "EUROPE12"},
        {{{"t", "type"}, {"path", "Root/Name"}, {"text", "EU\x1b[2J"}}, 1, "EUROPE12"},  // control characters
        {{{"t", "type"}, {"path", "Root/Name"}, {"text", big}}, 1, "EUROPE12"},          // too long
        {{{"t", "type"}, {"path", "Root/Join"}, {"text", "X"}}, 1, "EUROPE12"},          // not a field
        {{{"t", "eval"}, {"code", "1"}}, 1, "EUROPE12"},
    };
    for (const Case& c : cases) {
        page.Send(c.message);
        // Runs the full 400 frames, so that a late effect is counted against the message that
        // caused it and not the next one.
        rig.Until([] { return false; }) ;
        EXPECT_EQ(rig.screen.clicks, c.clicks) << c.message.dump();
        EXPECT_EQ(rig.screen.field->text(), c.fieldText) << c.message.dump();
    }
    page.Send(std::string("not json"));
    EXPECT_FALSE(rig.Until([&] { return rig.screen.clicks != 1; }));
    // Two of the ten messages in the table take effect, the first tap and the first text. The
    // other eight and the line that is not JSON make nine.
    EXPECT_GE(rig.director.droppedMessages(), 9u);
}

TEST(WebDirectorPage, OnePageControlsTheOthersWatchAndTakeOverWhenItLeaves) {
    WebDirectorRig rig;
    // Held by pointer so that the test can close this page while the other stays open.
    auto first = std::make_unique<Page>(rig.director.port());
    // Waiting here settles who came first; opened together, either page might get control.
    ASSERT_TRUE(rig.Until([&] { return first->Role() == "control"; }));
    Page second(rig.director.port());
    ASSERT_TRUE(rig.Until([&] { return second.Role() == "watch"; }));

    second.Send(json{{"t", "tap"}, {"path", "Root/Join"}});
    rig.Until([] { return false; });
    EXPECT_EQ(rig.screen.clicks, 0) << "a watching page cannot tap";

    // Changes reach every page, as diffs after the first whole view.
    rig.screen.label->text = "Joining";
    ASSERT_TRUE(rig.Until([&] {
        for (auto& m : second.Messages())
            if (m["t"] == "diff" && m["set"].size() == 1 && m["set"][0]["text"] == "Joining") return true;
        return false;
    }));

    // Destroying the page ends its connection, and the second is then promoted on the channel it
    // already has.
    first.reset();
    ASSERT_TRUE(rig.Until([&] { return second.Role() == "control"; }));
    second.Send(json{{"t", "tap"}, {"path", "Root/Join"}});
    EXPECT_TRUE(rig.Until([&] { return rig.screen.clicks == 1; }));
}

TEST(WebDirectorPage, RefusesOversizedMessagesAndOtherSitesPages) {
    WebDirectorRig rig;
    Page page(rig.director.port());
    ASSERT_TRUE(rig.Until([&] { return page.Role() == "control"; }));
    // 65,536 spaces, which are not JSON either; what is checked is that the channel closes, where
    // a small malformed message is merely dropped.
    page.Send(std::string(64 * 1024, ' '));
    EXPECT_TRUE(rig.Until([&] { return page.Closed(); })) << "a message past the cap closes the channel";

    // The second argument is the origin the page claims. The refusal comes out of the constructor
    // as an exception, so no Page ever exists.
    EXPECT_THROW(Page(rig.director.port(), "http://evil.example"), beast::system_error);
}

// Makes one blocking request on a connection of its own, and hands back the status and the policy
// header through the last two parameters. No frames are stepped meanwhile, so the answer has to
// come from the server's own thread.
std::string Get(uint16_t port, const std::string& target, http::verb verb, http::status& status, std::string& csp) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    asio::ip::tcp::resolver resolver(io);
    stream.connect(resolver.resolve("127.0.0.1", std::to_string(port)));
    // 11 is Beast's way of writing HTTP/1.1, a version that requires the Host header set next.
    http::request<http::empty_body> request(verb, target, 11);
    request.set(http::field::host, "127.0.0.1");
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    status = response.result();
    // A missing header reads as an empty string, which then fails the caller's search for the
    // policy.
    csp = std::string(response["Content-Security-Policy"]);
    return response.body();
}

TEST(WebDirectorPage, ServesThePageFilesAndNothingElse) {
    WebDirectorRig rig;
    struct Case {
        const char* target;
        http::verb verb;
        http::status status;
        const char* contains;
    };
    // The query string plays no part in finding a file. The three.js module is served under /lib,
    // while its package folder is not reachable, and /live answers 404 to a plain request that
    // does not ask for an upgrade.
    for (const Case& c : {Case{"/", http::verb::get, http::status::ok, "<title>Cabin"},
                          Case{"/director/app.js?v=2", http::verb::get, http::status::ok, "openLive"},
                          Case{"/director/style.css", http::verb::get, http::status::ok, "#stage"},
                          Case{"/view", http::verb::get, http::status::ok, "Spectator"},
                          Case{"/common/stream.js", http::verb::get, http::status::ok, "sceneDiff"},
                          Case{"/lib/three/three.module.js", http::verb::get, http::status::ok, "WebGLRenderer"},
                          Case{"/node_modules/three/package.json", http::verb::get, http::status::not_found, ""},
                          Case{"/../CMakeLists.txt", http::verb::get, http::status::not_found, ""},
                          Case{"/live", http::verb::get, http::status::not_found, ""},
                          Case{"/", http::verb::post, http::status::method_not_allowed, ""}}) {
        http::status status{};
        std::string csp;
        const std::string body = Get(rig.director.port(), c.target, c.verb, status, csp);
        EXPECT_EQ(status, c.status) << c.target;
        EXPECT_NE(body.find(c.contains), std::string::npos) << c.target;
        // Checked for refusals as well as for files: error answers must carry the policy too.
        EXPECT_NE(csp.find("default-src 'self'"), std::string::npos) << c.target;
    }
}

TEST(WebDirectorPage, APressAndReleaseLastAsLongOnTheDeviceAsOnThePage) {
    WebDirectorRig rig;
    Page page(rig.director.port());
    ASSERT_TRUE(rig.Until([&] { return page.Role() == "control"; }));
    int presses = 0, releases = 0;
    double pressedAt = -1, releasedAt = -1;
    // This clock moves with the runtime's steps, so the hold is measured in the device's time and
    // not the test's.
    auto& clock = rig.screen.rt.time();
    Subscription down = rig.screen.join->onPress.Add([&] { ++presses, pressedAt = clock.unscaledTime; });
    Subscription up = rig.screen.join->onRelease.Add([&] { ++releases, releasedAt = clock.unscaledTime; });

    page.Send(json{{"t", "press"}, {"path", "Root/Join"}});
    // Sent right behind the press, so arrival times say nothing about the hold. The half second
    // comes from held, and the device has to put off the release until that much of its own time
    // has passed.
    page.Send(json{{"t", "release"}, {"path", "Root/Join"}, {"held", 0.5}, {"click", true}});
    ASSERT_TRUE(rig.Until([&] { return rig.screen.clicks == 1; }));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    // The small allowance is for rounding in the time sums; the upper bound below leaves room for
    // the release to land a few frames late.
    EXPECT_GE(releasedAt - pressedAt, 0.5 - 1e-6) << "the device saw the hold the page made";
    EXPECT_LT(releasedAt - pressedAt, 0.6);

    // A finger that slid off lifts without a click; a release of nothing pressed is dropped.
    page.Send(json{{"t", "press"}, {"path", "Root/Join"}});
    // With click false the release count goes to 2 while clicks stays at 1.
    page.Send(json{{"t", "release"}, {"path", "Root/Join"}, {"held", 0.1}, {"click", false}});
    page.Send(json{{"t", "release"}, {"path", "Root/Name"}, {"held", 0.1}, {"click", true}});
    ASSERT_TRUE(rig.Until([&] { return releases == 2; }));
    // The second release has been seen by now; the extra frames give the stray release on
    // Root/Name time to do something, if it were going to.
    rig.Until([] { return false; });
    EXPECT_EQ(rig.screen.clicks, 1);
    // Only what the screen shows can be pressed.
    page.Send(json{{"t", "press"}, {"path", "Root/Off"}});
    rig.Until([] { return false; });
    EXPECT_EQ(presses, 2);
}

TEST(WebDirectorPage, EveryPageGetsTheSceneWholeThenWhatChanges) {
    WebDirectorRig rig;
    Light* lamp = nullptr;
    {
        Runtime::Scope scope(rig.screen.rt);
        rig.screen.rt.GetSceneManager().CreateScene("Cabin");
        auto* camera = GameObject::Create("KitchenCamera");
        camera->transform().SetPosition({1, 2, 1});
        camera->AddComponent<Camera>()->targetTexture = "KitchenFeed";
        lamp = GameObject::Create("Lamp")->AddComponent<Light>();
    }
    // Reads through everything the page has received so far on each call, so the counts only grow.
    // The type must match exactly: asking for scene does not pick up sceneDiff.
    auto sceneMessages = [](Page& page, const char* type) {
        std::vector<json> out;
        for (auto& m : page.Messages())
            if (m["t"] == type) out.push_back(m);
        return out;
    };
    auto hasCamera = [](const json& scene) {
        for (auto& c : scene["cameras"])
            if (c["texture"] == "KitchenFeed" && c["name"] == "KitchenCamera") return true;
        return false;
    };
    Page first(rig.director.port());
    ASSERT_TRUE(rig.Until([&] { return !sceneMessages(first, "scene").empty(); }));
    EXPECT_TRUE(hasCamera(sceneMessages(first, "scene").front()));

    // 0.25 has an exact binary form, so the float survives the trip through JSON and can be
    // compared with ==; a value such as 0.1f would not equal 0.1.
    lamp->intensity = 0.25f;
    ASSERT_TRUE(rig.Until([&] {
        // A diff may leave the lights out, hence the check before indexing. The lamp is the one
        // light the test makes, so it is entry 0.
        for (auto& m : sceneMessages(first, "sceneDiff"))
            if (m.contains("lights") && m["lights"][0]["i"] == 0.25) return true;
        return false;
    }));
    // A page that opens later, or one that missed a change, gets it whole.
    Page second(rig.director.port());
    ASSERT_TRUE(rig.Until([&] { return !sceneMessages(second, "scene").empty(); }));
    EXPECT_TRUE(hasCamera(sceneMessages(second, "scene").front()));
    // The scene sent on opening is already counted, so the answer to the resync has to raise the
    // number.
    const size_t before = sceneMessages(second, "scene").size();
    // The first page is still open and in control, so this also shows that a watching page may ask
    // for the scene again.
    second.Send(json{{"t", "sceneResync"}});
    EXPECT_TRUE(rig.Until([&] { return sceneMessages(second, "scene").size() > before; }));
}

}  // namespace

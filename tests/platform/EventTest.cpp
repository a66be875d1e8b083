/*
 * Checks that a handler stays attached as long as its Subscription, which may be reset or replaced
 * during Invoke and may outlive the event itself.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/core/Event.h"

using platform::Event;
using platform::Subscription;

TEST(EventTest, SubscriptionsEndWithTheirHolder) {
    Event<int> ev;
    std::vector<int> seen;
    {
        // Held by a local, so the handler goes at the closing brace.
        Subscription s = ev.Add([&](int v) { seen.push_back(v); });
        ev.Invoke(1);
    }
    ev.Invoke(2);
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_FALSE(ev.HasListeners());
}

TEST(EventTest, HandlersMayUnsubscribeAndSubscribeWhileRaised) {
    Event<> ev;
    std::vector<char> order;
    Subscription a, b, c;
    a = ev.Add([&] {
        order.push_back('a');
        b.Reset();  // removed before its turn: not called
        c = ev.Add([&] { order.push_back('c'); });  // added: called from the next raise
    });
    b = ev.Add([&] { order.push_back('b'); });
    ev.Invoke();
    EXPECT_EQ(order, (std::vector<char>{'a'}));
    order.clear();
    // Without this the second raise would run a again, which records 'a' and replaces c before its
    // turn.
    a.Reset();
    ev.Invoke();
    EXPECT_EQ(order, (std::vector<char>{'c'}));
}

TEST(EventTest, ASubscriptionMayOutliveItsEvent) {
    Subscription s;
    {
        Event<> ev;
        s = ev.Add([] {});
    }
    s.Reset();  // no crash
    SUCCEED();
}

/*
 * Pins down when a handler added to an Event runs: while its Subscription is held and not reset.
 * The tests raise the event with Invoke and read what the handlers recorded, also when a handler
 * changes the list during a raise or the event is destroyed first.
 */
#include <gtest/gtest.h>

#include <memory>

#include <optional>
#include <vector>

#include "platform/core/Event.h"

using platform::Event;
using platform::Subscription;

TEST(EventTest, SubscriptionsEndWithTheirHolder) {
    Event<int> ev;
    std::vector<int> seen;
    {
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
    // Were a still subscribed, its handler would run again and put a new subscription in c.
    a.Reset();
    ev.Invoke();
    EXPECT_EQ(order, (std::vector<char>{'c'}));
}

TEST(EventTest, ASubscriptionMayOutliveItsEvent) {
    auto captured = std::make_shared<int>(0);
    Subscription s;
    {
        Event<> ev;
        s = ev.Add([captured] { ++*captured; });
        ev.Invoke();
    }
    // The event took its handler along; the subscription lets go without reaching into it.
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_EQ(*captured, 1);
    // Active() says that the holder was not reset, not that the event still exists.
    EXPECT_TRUE(s.Active());
    s.Reset();
    EXPECT_FALSE(s.Active());
}

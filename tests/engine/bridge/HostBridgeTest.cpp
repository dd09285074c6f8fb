/*
 * Covers both directions of HostBridge: static methods the engine calls on its host, and
 * notifications the host posts back. A call runs its registered function at once and returns the
 * value. A notification is only queued, from whichever thread posts it, and runs when
 * deliverPending is called, on the thread that calls it. The remaining tests change registrations
 * or post again from inside a running callback, and post from several threads during delivery.
 */
#include "engine/bridge/HostBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// A class name written with slashes, as JNI does. Lookups compare it exactly, together with the
// method name and the signature.
constexpr const char* kHelper = "org/kivo/lib/KivoHelper";

// Registers two methods and then varies one part of the lookup at a time. A miss must give found
// as false, an empty value and no call.
TEST(HostBridgeTest, CallsFindOnlyTheExactClassMethodAndSignature) {
    HostBridge bridge;
    std::vector<std::string> calls;
    // The signature ends in V, so the text this function returns must be dropped and the result's
    // value stay empty.
    bridge.registerStaticMethod(kHelper, "showAdmobJNI", "()V", [&](const std::vector<std::string>&) {
        calls.push_back("showAdmobJNI");
        return std::string("ignored for a void method");
    });
    bridge.registerStaticMethod(kHelper, "getSDPictures", "(Ljava/lang/String;)Ljava/lang/String;",
                                [&](const std::vector<std::string>& args) {
                                    calls.push_back("getSDPictures");
                                    return "/pictures/" + (args.empty() ? std::string("none") : args[0]);
                                });
    struct Case {
        const char* name;
        const char* cls;
        const char* method;
        const char* signature;
        std::vector<std::string> args;
        bool found;
        std::string value;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"void method", kHelper, "showAdmobJNI", "()V", {}, true, "", {"showAdmobJNI"}},
        {"string method",
         kHelper,
         "getSDPictures",
         "(Ljava/lang/String;)Ljava/lang/String;",
         {"a.png"},
         true,
         "/pictures/a.png",
         {"getSDPictures"}},
        {"missing method", kHelper, "showExit", "()V", {}, false, "", {}},
        {"wrong signature", kHelper, "showAdmobJNI", "()Ljava/lang/String;", {}, false, "", {}},
        {"wrong class", "org/kivo/lib/Other", "showAdmobJNI", "()V", {}, false, "", {}},
        {"case matters", kHelper, "showadmobjni", "()V", {}, false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that each case sees only the calls it caused itself.
        calls.clear();
        testing::internal::CaptureStderr();
        const HostBridge::CallResult result = bridge.callStatic(c.cls, c.method, c.signature, c.args);
        // A host that lacks a method is normal: nothing is said about it at the default level.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.value, c.value);
        EXPECT_EQ(calls, c.calls);
    }
}

// The running function removes its own registration. callStatic therefore has to keep the closure
// alive until it returns; otherwise the captured label would be freed before the two lines that
// read it.
TEST(HostBridgeTest, AMethodMayUnregisterEverythingWhileItRuns) {
    HostBridge bridge;
    std::string seen;
    const std::string label(64, 'x');  // long enough to live on the heap inside the closure
    bridge.registerStaticMethod(kHelper, "onMore", "()Ljava/lang/String;",
                                [&bridge, &seen, label](const std::vector<std::string>&) {
                                    bridge.unregisterAll();
                                    seen = label;  // the closure must still be alive here
                                    return std::string(label);
                                });
    const auto result = bridge.callStatic(kHelper, "onMore", "()Ljava/lang/String;");
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.value, label);
    EXPECT_EQ(seen, label);
    // The removal does take effect for later calls: the same lookup now finds nothing.
    EXPECT_FALSE(bridge.callStatic(kHelper, "onMore", "()Ljava/lang/String;").found);
}

TEST(HostBridgeTest, NotificationsFromAnotherThreadArriveOnTheEngineThreadInPostingOrder) {
    HostBridge bridge;
    const std::thread::id engineThread = std::this_thread::get_id();
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    // Takes no lock, because it is meant to run only inside deliverPending, after the host thread
    // has been joined.
    auto record = [&](std::string what) {
        order.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
    };
    bridge.addNotificationHandler("onRewardVideoSuccess", [&] { record("success handler 1"); });
    bridge.addNotificationHandler("onRewardVideoSuccess", [&] { record("success handler 2"); });
    bridge.addNotificationHandler("onRewardVideoClose", [&] { record("close handler"); });

    std::thread host([&] {
        // The function passed along with a post runs before the handlers registered for that name.
        bridge.postNotification("onRewardVideoSuccess", [&] { record("success deliver"); });
        bridge.postNotification("onRewardVideoClose");
        bridge.postNotification("nobody listens");
        bridge.postNotification("onRewardVideoSuccess");
    });
    host.join();

    EXPECT_TRUE(order.empty());
    // Posting runs nothing by itself, and a notification without handlers is queued like the
    // others.
    EXPECT_EQ(bridge.pendingCount(), 4u);

    bridge.deliverPending();
    // Four posts give six entries: the first gives its own function and two handlers, the close
    // gives one, the unheard one gives none and the last gives two.
    const std::vector<std::string> expected{"success deliver", "success handler 1", "success handler 2",
                                            "close handler",   "success handler 1", "success handler 2"};
    EXPECT_EQ(order, expected);
    for (const auto& id : threads) EXPECT_EQ(id, engineThread);
    EXPECT_EQ(bridge.pendingCount(), 0u);

    // The queue was emptied by the first delivery, so a second one must not repeat anything.
    bridge.deliverPending();
    EXPECT_EQ(order.size(), expected.size());
}

// One handler posts, removes and adds while it runs. The post waits for the next delivery, the
// removal applies at once, and the added handler misses the notification now being delivered.
TEST(HostBridgeTest, ChangesMadeWhileDeliveringTakeEffectAtTheRightTime) {
    HostBridge bridge;
    std::vector<std::string> order;
    bridge.addNotificationHandler("first", [&] {
        order.push_back("first");
        bridge.postNotification("second");  // waits for the next frame
        // "third" is already queued behind "first" at this moment, yet its handler must not run,
        // since handlers are looked up when its turn comes.
        bridge.removeNotificationHandlers("third");
        bridge.addNotificationHandler("first", [&] { order.push_back("late first"); });
    });
    bridge.addNotificationHandler("second", [&] { order.push_back("second"); });
    bridge.addNotificationHandler("third", [&] { order.push_back("third"); });
    bridge.postNotification("first");
    bridge.postNotification("third");

    bridge.deliverPending();
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    // The one left is "second", posted during the delivery.
    EXPECT_EQ(bridge.pendingCount(), 1u);

    order.clear();
    bridge.postNotification("first");
    bridge.deliverPending();
    // "second" was queued before this new "first" and so comes ahead of it. The handler added last
    // time now runs, after the older one.
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first", "late first"}));
}

// Unlike an added handler, which waits, a removed one is skipped even within the same
// notification: "b" is next in line but does not run. The first handler also removes itself while
// running.
TEST(HostBridgeTest, RemovingHandlersDuringADeliverySkipsThemAtOnce) {
    HostBridge bridge;
    std::vector<std::string> order;
    bridge.addNotificationHandler("close", [&] {
        order.push_back("a");
        bridge.removeAllNotificationHandlers();
    });
    bridge.addNotificationHandler("close", [&] { order.push_back("b"); });
    bridge.postNotification("close");
    bridge.deliverPending();
    EXPECT_EQ(order, std::vector<std::string>{"a"});
}

// Four threads post 500 numbered notifications each while this thread delivers, so a lost, doubled
// or reordered post shows up in the received lists.
TEST(HostBridgeTest, ManyPostingThreadsLoseNothingWhileTheEngineDelivers) {
    HostBridge bridge;
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    // Only the delivering thread appends to these lists; the posting threads just hand over
    // functions that will. The outer vector gets its full size here and is never resized.
    std::vector<std::vector<int>> received(kThreads);
    std::vector<std::thread> hosts;
    hosts.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        hosts.emplace_back([&bridge, &received, t] {
            for (int i = 0; i < kEach; ++i) {
                // No handler is registered for "n", so this also relies on the posted function
                // running without one. It copies t and i because it runs later than the loop step
                // that made it.
                bridge.postNotification("n", [&received, t, i] { received[t].push_back(i); });
            }
        });
    }
    // Deliver concurrently with the posting, then drain what is left.
    for (int frame = 0; frame < 50; ++frame) bridge.deliverPending();
    for (auto& host : hosts) host.join();
    bridge.deliverPending();

    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(received[t].size(), static_cast<size_t>(kEach));
        // Order is promised for the posts of a single thread; how the threads mix is left
        // unchecked.
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(received[t][i], i);
    }
}

}  // namespace
}  // namespace engine

#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace engine {

// The seam between the engine and the program that hosts it.
//
// Calls go out as static methods of host classes, looked up by (class, method, signature); a host
// that does not provide one simply lacks it. Notifications come back from any thread and are queued
// until the engine thread collects them at the start of a frame.
class HostBridge {
public:
    using StaticMethod = std::function<std::string(const std::vector<std::string>& args)>;

    struct CallResult {
        bool found = false;
        // The method's result; only filled for signatures that return a string.
        std::string value;
    };

    HostBridge() = default;
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // Replaces any method registered under the same key. Engine thread only, like the calls.
    void registerStaticMethod(std::string cls, std::string method, std::string signature, StaticMethod fn);
    void unregisterAll();
    bool hasStaticMethod(const std::string& cls, const std::string& method,
                         const std::string& signature) const;

    // A method that is not registered under exactly this key is skipped: found is false.
    CallResult callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                          const std::vector<std::string>& args = {});

    // Thread-safe. Queues a notification for the next deliverPending(); deliver (if any) runs first
    // when it is delivered, then the handlers added for name.
    void postNotification(std::string name, std::function<void()> deliver = {});
    // Engine thread. Delivers, in posting order, what was queued before the call; notifications posted
    // meanwhile (by a handler or another thread) wait for the next call.
    void deliverPending();
    size_t pendingCount() const;

    // Engine thread. Handlers run in the order they were added; a handler removed during a delivery is
    // not called after its removal, and one added by a handler waits for the next notification.
    void addNotificationHandler(const std::string& name, std::function<void()> handler);
    void removeNotificationHandlers(const std::string& name);
    void removeAllNotificationHandlers();

    // Signature suffix of methods whose result is a string.
    static constexpr const char* kStringReturn = ")Ljava/lang/String;";

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    struct Notification {
        std::string name;
        std::function<void()> deliver;
    };

    struct Handler {
        std::function<void()> fn;
        bool removed = false;
    };

    std::map<Key, StaticMethod> m_methods;
    // Shared so that a delivery in progress can walk its own list while handlers are removed.
    std::map<std::string, std::vector<std::shared_ptr<Handler>>> m_handlers;

    mutable std::mutex m_queueMutex;
    std::deque<Notification> m_queue;  // guarded by m_queueMutex
};

}  // namespace engine

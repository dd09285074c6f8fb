/*
 * Keeps a table of callable host methods and a queue of named notifications, each with its own
 * path. callStatic finds a method by its exact key and runs it at once on the calling thread.
 * postNotification only stores an entry; deliverPending later takes the whole queue and runs each
 * entry's own function, then the handlers for its name. Only the queue is behind the mutex, so the
 * method table and the handler lists must stay on one thread.
 */
#include "engine/bridge/HostBridge.h"

#include "engine/base/Log.h"

#include <exception>
#include <string_view>
#include <utility>

namespace engine {
namespace {

// Compares the tail of the signature. The length check comes first because the subtraction would
// wrap for a signature shorter than the suffix, such as "()V".
bool returnsString(std::string_view signature) {
    const std::string_view suffix = HostBridge::kStringReturn;
    return signature.size() >= suffix.size() && signature.substr(signature.size() - suffix.size()) == suffix;
}

}  // namespace

void HostBridge::registerStaticMethod(std::string cls, std::string method, std::string signature,
                                      StaticMethod fn) {
    m_methods[Key{std::move(cls), std::move(method), std::move(signature)}] = std::move(fn);
}

void HostBridge::unregisterAll() { m_methods.clear(); }

bool HostBridge::hasStaticMethod(const std::string& cls, const std::string& method,
                                 const std::string& signature) const {
    return m_methods.count(Key{cls, method, signature}) != 0;
}

HostBridge::CallResult HostBridge::callStatic(const std::string& cls, const std::string& method,
                                              const std::string& signature,
                                              const std::vector<std::string>& args) {
    const auto it = m_methods.find(Key{cls, method, signature});
    // A key can be registered with an empty function, and calling that would throw
    // std::bad_function_call, so it is skipped like a missing one.
    if (it == m_methods.end() || !it->second) {
        logDebug("host method ", cls, ".", method, signature, " is not provided; skipped");
        return {};
    }
    // A copy, so that the method may register or unregister methods (even itself) while it runs.
    const StaticMethod fn = it->second;
    CallResult result;
    // Set before the call, so a method that throws still reports found, with an empty value and a
    // line in the log.
    result.found = true;
    try {
        std::string value = fn(args);
        if (returnsString(signature)) result.value = std::move(value);
    } catch (const std::exception& e) {
        logError("host method ", cls, ".", method, signature, " failed: ", e.what());
    }
    return result;
}

void HostBridge::postNotification(std::string name, std::function<void()> deliver) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(Notification{std::move(name), std::move(deliver)});
}

size_t HostBridge::pendingCount() const {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue.size();
}

void HostBridge::deliverPending() {
    std::deque<Notification> batch;
    {
        // Only the swap happens under the lock. std::mutex is not recursive, so a handler that
        // posted while it was held would deadlock.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        batch.swap(m_queue);
    }
    for (Notification& note : batch) {
        // One try per notification: an exception drops what is left of this one, and the next in
        // the batch still runs.
        try {
            if (note.deliver) note.deliver();
            // Handlers may add or remove handlers while they run, so walk over a copy of the list.
            std::vector<std::shared_ptr<Handler>> handlers;
            // Looked up after deliver has run, so handlers that deliver adds or removes already
            // count.
            if (const auto it = m_handlers.find(note.name); it != m_handlers.end()) handlers = it->second;
            for (const auto& handler : handlers) {
                if (!handler->removed && handler->fn) handler->fn();
            }
        } catch (const std::exception& e) {
            logError("host notification ", note.name, " failed: ", e.what());
        }
    }
}

void HostBridge::addNotificationHandler(const std::string& name, std::function<void()> handler) {
    m_handlers[name].push_back(std::make_shared<Handler>(Handler{std::move(handler)}));
}

void HostBridge::removeNotificationHandlers(const std::string& name) {
    const auto it = m_handlers.find(name);
    if (it == m_handlers.end()) return;
    // The flag reaches a delivery that walks its own copy of the list, which the erase below
    // cannot.
    for (const auto& handler : it->second) handler->removed = true;
    m_handlers.erase(it);
}

void HostBridge::removeAllNotificationHandlers() {
    for (const auto& entry : m_handlers) {
        for (const auto& handler : entry.second) handler->removed = true;
    }
    m_handlers.clear();
}

}  // namespace engine

#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

// Holds the singletons of one run, one per type, created on first use and destroyed in the
// reverse order of their creation when the registry goes.
class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry() { clear(); }

    template <class T>
    T* find() const {
        for (const auto& e : m_entries) {
            if (e.type == std::type_index(typeid(T))) return static_cast<T*>(e.object.get());
        }
        return nullptr;
    }

    // Returns the instance of T, creating it with make() (which returns std::shared_ptr<T>) on first
    // use. A null result is not stored, so the next call tries again.
    template <class T, class Make>
    T* getOrCreate(Make&& make) {
        if (T* found = find<T>()) return found;
        std::shared_ptr<T> made = make();
        if (!made) return nullptr;
        T* raw = made.get();
        m_entries.push_back({std::type_index(typeid(T)), std::shared_ptr<void>(std::move(made))});
        return raw;
    }

    void clear() {
        while (!m_entries.empty()) {
            std::shared_ptr<void> last = std::move(m_entries.back().object);
            m_entries.pop_back();
            last.reset();
        }
    }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    std::vector<Entry> m_entries;
};

}  // namespace engine

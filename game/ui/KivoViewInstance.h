#pragma once

#include <memory>
#include <vector>

#include "engine/app/App.h"
#include "game/ui/KivoBaseView.h"

// The untyped part of KivoViewInstance: which view it holds for each run of the engine, through weak
// references. A process may hold several runs (tests do); each reads and sets only its own view.
class KivoInstanceSlot {
public:
    // Forgets the view when it is the one held (a newer view may have taken the slot already).
    void releaseIf(const KivoBaseView* view) {
        std::erase_if(m_views, [view](const std::weak_ptr<engine::Node>& held) {
            return held.expired() || held.lock().get() == view;
        });
    }

protected:
    // Sets the current run's view; null clears it.
    void hold(KivoBaseView* view) {
        const engine::App* run = view ? view->getApp() : engine::App::current();
        std::erase_if(m_views, [run](const std::weak_ptr<engine::Node>& held) {
            const std::shared_ptr<engine::Node> node = held.lock();
            return !node || node->getApp() == run || !node->getApp();
        });
        if (!view) return;
        m_views.push_back(view->weak_from_this());
        view->addInstanceSlot(this);
    }
    // The current run's view, or null.
    KivoBaseView* held() const {
        const engine::App* run = engine::App::current();
        for (const std::weak_ptr<engine::Node>& held : m_views) {
            const std::shared_ptr<engine::Node> node = held.lock();
            if (node && node->getApp() == run) return static_cast<KivoBaseView*>(node.get());
        }
        return nullptr;
    }

private:
    std::vector<std::weak_ptr<engine::Node>> m_views;  // one per run at most
};

// A class-level pointer to the running view of a class (a step's tray or scene), reached by the
// other views of the step. It never points at a destroyed view, and the view lets go of it when it
// leaves the scene, so a stale one reads as null.
template <class T>
class KivoViewInstance : public KivoInstanceSlot {
public:
    KivoViewInstance& operator=(T* view) {
        hold(view);
        return *this;
    }
    T* get() const { return static_cast<T*>(held()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return held() != nullptr; }
};

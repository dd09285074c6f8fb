#pragma once

#include <memory>

#include "game/ui/KivoBaseView.h"

// The untyped part of KivoViewInstance: which view it holds, through a weak reference.
class KivoInstanceSlot {
public:
    // Forgets the view when it is the one held (a newer view may have taken the slot already).
    void releaseIf(const KivoBaseView* view) {
        if (m_view.lock().get() == view) m_view.reset();
    }

protected:
    void hold(KivoBaseView* view) {
        m_view = view ? view->weak_from_this() : std::weak_ptr<engine::Node>{};
        if (view) view->addInstanceSlot(this);
    }
    KivoBaseView* held() const { return static_cast<KivoBaseView*>(m_view.lock().get()); }

private:
    std::weak_ptr<engine::Node> m_view;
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

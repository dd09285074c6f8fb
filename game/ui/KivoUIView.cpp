/*
 * Registers a touch listener at a fixed priority while the view is in the scene; onExit removes it
 * and releases the instance slots before the base node's exit.
 */
#include "game/ui/KivoUIView.h"

#include "engine/app/App.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"

void KivoUIView::onEnter() {
    m_listener = makeTouchListener();
    engine::App::current()->touchDispatcher().addListenerWithFixedPriority(m_listener, kTouchPriority);
    engine::Node::onEnter();
}

void KivoUIView::onExit() {
    if (m_listener) engine::App::current()->touchDispatcher().removeListener(m_listener.get());
    m_listener.reset();
    releaseInstanceSlots();
    engine::Node::onExit();
}

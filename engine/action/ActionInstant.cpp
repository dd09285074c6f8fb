/*
 * Makes one change to a node, or one function call, at a single moment. With a duration of 0 the
 * first step already reaches t = 1, and update() then runs the subclass's execute(). The m_fired
 * flag blocks further updates until startWithTarget() clears it.
 */
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_fired = false;
}

void ActionInstant::update(double t) {
    (void)t;
    if (m_fired || !m_target) return;
    // Set before execute(), because the called function may restart this action; setting it
    // afterwards would overwrite the flag that the restart cleared.
    m_fired = true;
    execute();
}

// CallFunc

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> function) {
    return std::make_shared<CallFunc>(std::move(function));
}

CallFunc::CallFunc(std::function<void()> function) : m_function(std::move(function)) {}

std::shared_ptr<Action> CallFunc::clone() const { return create(m_function); }

void CallFunc::execute() {
    // Calling an empty std::function would throw, so an empty one does nothing.
    if (m_function) m_function();
}

// RemoveSelf

std::shared_ptr<RemoveSelf> RemoveSelf::create(bool cleanup) { return std::make_shared<RemoveSelf>(cleanup); }

RemoveSelf::RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}

std::shared_ptr<Action> RemoveSelf::clone() const { return create(m_cleanup); }

// With cleanup this call can stop the action and clear m_target, so the target is not used after
// it.
void RemoveSelf::execute() { m_target->removeFromParentAndCleanup(m_cleanup); }

// Show, Hide, ToggleVisibility

std::shared_ptr<Show> Show::create() { return std::make_shared<Show>(); }
std::shared_ptr<Action> Show::clone() const { return create(); }
void Show::execute() { m_target->setVisible(true); }

std::shared_ptr<Hide> Hide::create() { return std::make_shared<Hide>(); }
std::shared_ptr<Action> Hide::clone() const { return create(); }
void Hide::execute() { m_target->setVisible(false); }

std::shared_ptr<ToggleVisibility> ToggleVisibility::create() { return std::make_shared<ToggleVisibility>(); }
std::shared_ptr<Action> ToggleVisibility::clone() const { return create(); }
void ToggleVisibility::execute() { m_target->setVisible(!m_target->isVisible()); }

// Place

std::shared_ptr<Place> Place::create(const Vec2& position) { return std::make_shared<Place>(position); }

Place::Place(const Vec2& position) : m_position(position) {}

std::shared_ptr<Action> Place::clone() const { return create(m_position); }

void Place::execute() { m_target->setPosition(m_position); }

}  // namespace engine

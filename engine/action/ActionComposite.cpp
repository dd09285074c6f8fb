/*
 * Combines interval actions into larger ones: in a row, side by side, a set number of times or
 * without end. The timed kinds work out their duration from the parts when constructed, and
 * update() scales its fraction back to seconds to find which part is due. A part is started,
 * updated, given a final update(1.0) and stopped. After that final update m_target is checked
 * again, because a callback may have stopped the whole composite. RepeatForever has no duration,
 * so it counts raw seconds in step() itself.
 */
#include "engine/action/ActionComposite.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace engine {
namespace {

std::vector<std::shared_ptr<ActionInterval>> withoutNulls(
    std::vector<std::shared_ptr<ActionInterval>> parts) {
    std::erase(parts, nullptr);
    return parts;
}

float totalDuration(const std::vector<std::shared_ptr<ActionInterval>>& parts) {
    double sum = 0.0;
    for (const auto& part : parts) {
        // The constructors call this before withoutNulls has run, so nulls can still be in the
        // list.
        if (part) sum += part->getDuration();
    }
    return static_cast<float>(sum);
}

float longestDuration(const std::vector<std::shared_ptr<ActionInterval>>& parts) {
    float longest = 0.0f;
    for (const auto& part : parts) {
        if (part) longest = std::max(longest, part->getDuration());
    }
    return longest;
}

std::vector<std::shared_ptr<ActionInterval>> cloneAll(
    const std::vector<std::shared_ptr<ActionInterval>>& parts) {
    std::vector<std::shared_ptr<ActionInterval>> copies;
    copies.reserve(parts.size());
    for (const auto& part : parts) copies.push_back(part->cloneInterval());
    return copies;
}

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

}  // namespace

// Sequence

std::shared_ptr<Sequence> Sequence::create(std::vector<std::shared_ptr<ActionInterval>> parts) {
    return std::make_shared<Sequence>(std::move(parts));
}

// The base is initialised first, so the duration is read before the move empties parts. Parts of
// 1, 0 and 2 seconds give starts of 0, 1 and 1 and a duration of 3.
Sequence::Sequence(std::vector<std::shared_ptr<ActionInterval>> parts)
    : ActionInterval(totalDuration(parts)), m_parts(withoutNulls(std::move(parts))) {
    double start = 0.0;
    for (const auto& part : m_parts) {
        m_starts.push_back(start);
        start += part->getDuration();
    }
}

std::shared_ptr<Action> Sequence::clone() const { return create(cloneAll(m_parts)); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = !m_parts.empty();
    if (m_currentStarted) m_parts.front()->startWithTarget(target);
}

void Sequence::stop() {
    // Parts before m_current were stopped as they ended, and later ones were not started in this
    // run, so at most one part needs stopping.
    if (m_current < m_parts.size() && m_currentStarted) m_parts[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(double t) {
    const size_t count = m_parts.size();
    const double now = t * getDuration();
    while (m_target && m_current < count) {
        ActionInterval& part = *m_parts[m_current];
        if (!m_currentStarted) {
            m_currentStarted = true;
            part.startWithTarget(m_target);
        }
        const double start = m_starts[m_current];
        const double length = part.getDuration();
        const bool last = m_current + 1 == count;
        // The last part ends with the sequence, so an eased run may overshoot within it.
        bool ended = t >= 1.0;
        if (!ended)
            ended = last ? length == 0.0 && now >= start - kEpsilon : now >= start + length - kEpsilon;
        if (!ended) {
            if (length > 0.0) {
                double local = (now - start) / length;
                // An ease that dips below 0 may drive the first part back past its start; later
                // parts are held at 0 or above.
                local = std::clamp(local, m_current == 0 ? -kUnbounded : 0.0, last ? kUnbounded : 1.0);
                part.update(local);
            }
            return;
        }
        // This puts the part exactly on its end values before the next part reads its start values
        // from the target.
        part.update(1.0);
        // The part may have stopped this sequence (a callback that stops actions or removes the node).
        if (!m_target) return;
        part.stop();
        ++m_current;
        m_currentStarted = false;
    }
}

// Spawn

std::shared_ptr<Spawn> Spawn::create(std::vector<std::shared_ptr<ActionInterval>> parts) {
    return std::make_shared<Spawn>(std::move(parts));
}

// m_parts is declared before m_ended, so the flags are sized from the list with its nulls already
// removed.
Spawn::Spawn(std::vector<std::shared_ptr<ActionInterval>> parts)
    : ActionInterval(longestDuration(parts)),
      m_parts(withoutNulls(std::move(parts))),
      m_ended(m_parts.size(), false) {}

std::shared_ptr<Action> Spawn::clone() const { return create(cloneAll(m_parts)); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clearing the flags lets the same spawn run again, for example inside a Repeat.
    std::fill(m_ended.begin(), m_ended.end(), false);
    for (auto& part : m_parts) part->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < m_parts.size(); ++i) {
        // Parts that ended early were stopped by update(), so they are passed over here.
        if (!m_ended[i]) m_parts[i]->stop();
        m_ended[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(double t) {
    const double duration = getDuration();
    const double now = t * duration;
    for (size_t i = 0; i < m_parts.size() && m_target; ++i) {
        if (m_ended[i]) continue;
        ActionInterval& part = *m_parts[i];
        const double length = part.getDuration();
        // The longest part runs on the spawn's own progress (eased overshoot included); the others
        // end when their own time is up.
        const bool longest = length >= duration;
        // In a 2 second spawn, a 0.5 second part gets 0.4 / 0.5 = 0.8 at t = 0.2. At t = 0.3 its
        // time is up, so it keeps this 1.0, is updated a last time and is stopped.
        double local = 1.0;
        if (t < 1.0) {
            if (longest) {
                local = t;
            } else if (length > 0.0 && now < length - kEpsilon) {
                local = now / length;
            }
        }
        part.update(local);
        if (!m_target) return;
        if (local == 1.0 && (t >= 1.0 || !longest)) {
            m_ended[i] = true;
            part.stop();
        }
    }
}

// Repeat

std::shared_ptr<Repeat> Repeat::create(std::shared_ptr<ActionInterval> inner, unsigned times) {
    return std::make_shared<Repeat>(std::move(inner), times);
}

// A null inner action forces the count to 0, and the methods that run m_inner rely on that count
// instead of testing the pointer.
Repeat::Repeat(std::shared_ptr<ActionInterval> inner, unsigned times)
    : ActionInterval(inner ? static_cast<float>(static_cast<double>(inner->getDuration()) * times) : 0.0f),
      m_inner(std::move(inner)),
      m_times(m_inner ? times : 0) {}

std::shared_ptr<Action> Repeat::clone() const {
    return create(m_inner ? m_inner->cloneInterval() : nullptr, m_times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_runsDone = 0;
    if (m_times > 0) m_inner->startWithTarget(target);
}

void Repeat::stop() {
    if (m_runsDone < m_times) m_inner->stop();
    // Counting every run as done ends the loop in update() and keeps a second stop() from reaching
    // the inner action.
    m_runsDone = m_times;
    ActionInterval::stop();
}

void Repeat::update(double t) {
    const double length = m_times > 0 ? m_inner->getDuration() : 0.0;
    const double now = t * getDuration();
    while (m_target && m_runsDone < m_times) {
        const bool last = m_runsDone + 1 == m_times;
        const double runStart = m_runsDone * length;
        // The last run waits for t to reach 1, so rounding in the total cannot cut it short. With
        // three runs of 0.5 seconds, t = 0.5 gives now = 0.75: the first run ends and the second
        // gets 0.25 / 0.5 = 0.5.
        bool ended = t >= 1.0 || (!last && now >= runStart + length - kEpsilon);
        if (!ended) {
            if (length > 0.0) {
                double local = (now - runStart) / length;
                local = std::clamp(local, m_runsDone == 0 ? -kUnbounded : 0.0, last ? kUnbounded : 1.0);
                m_inner->update(local);
            }
            return;
        }
        m_inner->update(1.0);
        if (!m_target) return;
        m_inner->stop();
        ++m_runsDone;
        // Starting again reads the target afresh, so a MoveBy carries on from where the previous
        // run left the node.
        if (m_runsDone < m_times) m_inner->startWithTarget(m_target);
    }
}

// RepeatForever

std::shared_ptr<RepeatForever> RepeatForever::create(std::shared_ptr<ActionInterval> inner) {
    return std::make_shared<RepeatForever>(std::move(inner));
}

RepeatForever::RepeatForever(std::shared_ptr<ActionInterval> inner) : m_inner(std::move(inner)) {
    assert(m_inner && "RepeatForever needs an action to repeat");
}

std::shared_ptr<Action> RepeatForever::clone() const {
    return create(m_inner ? m_inner->cloneInterval() : nullptr);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0.0;
    if (m_inner) m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    // m_target is null once stopped, so a second stop() does not reach the inner action.
    if (m_inner && m_target) m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!m_target || !m_inner) return;
    const double length = m_inner->getDuration();
    const double epsilon = ActionInterval::kEpsilon;
    // A zero length would keep the loop below running without end and then divide by zero, so such
    // an action gets one run per step.
    if (length <= epsilon) {
        m_inner->update(1.0);
        if (!m_target) return;
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        return;
    }
    m_elapsed += dt;
    // A step of 2.5 seconds over a 1 second action finishes two runs and leaves 0.5 for the third.
    while (m_elapsed >= length - epsilon) {
        m_inner->update(1.0);
        if (!m_target) return;
        m_inner->stop();
        m_elapsed -= length;
        m_inner->startWithTarget(m_target);
    }
    // A run may end up to epsilon early, which leaves m_elapsed slightly below 0; the max holds
    // the new run at its start.
    m_inner->update(std::max(m_elapsed, 0.0) / length);
}

}  // namespace engine

/*
 * Keeps the lock node as a weak reference, so a pending unlock neither keeps it alive nor leaves a
 * dangling pointer.
 */
#include "game/state/KivoData.h"

#include "engine/scene/Node.h"
#include "game/core/KivoSingleton.h"

KivoData* KivoData::getInstance() { return kivoSingleton<KivoData>(); }

engine::Node* KivoData::getOpenLock() const { return m_openLock.lock().get(); }

void KivoData::setOpenLock(engine::Node* lock) {
    m_openLock = lock ? lock->weak_from_this() : std::weak_ptr<engine::Node>{};
}

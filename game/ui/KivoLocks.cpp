#include "game/ui/KivoLocks.h"

#include "game/core/KivoSingleton.h"

namespace {
// The run's registry holds the installed answer, so a new run starts without one.
struct InstalledLocks {
    KivoLocks* locks = nullptr;
};
}  // namespace

KivoLocks* KivoLocks::current() {
    InstalledLocks* installed = kivoSingleton<InstalledLocks>();
    return installed ? installed->locks : nullptr;
}

void KivoLocks::install(KivoLocks* locks) {
    if (InstalledLocks* installed = kivoSingleton<InstalledLocks>()) installed->locks = locks;
}

#include "game/ui/KivoLocks.h"

#include "engine/app/App.h"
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

void KivoLocks::uninstall(const KivoLocks* locks) {
    // Looked up without creating: this runs while the run's registry is being emptied.
    engine::App* app = engine::App::current();
    InstalledLocks* installed = app ? app->registry().find<InstalledLocks>() : nullptr;
    if (installed && installed->locks == locks) installed->locks = nullptr;
}

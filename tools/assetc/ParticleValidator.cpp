/*
 * Runs the engine's particle reader over the raw bytes with unknown keys refused and an added
 * check on asset paths.
 */
#include "tools/assetc/ParticleValidator.h"

#include <string_view>

#include "tools/assetc/CompileError.h"

namespace assetc {

engine::ParticleConfig ParticleValidator::validate(const Bytes& xml) {
    engine::FormatChecks checks;
    checks.rejectUnknownFields = true;
    checks.asset = [](engine::AssetKind, const std::string& path, const std::string& label) {
        // Five characters leave at least one before ".png"; the comparison is case-sensitive.
        if (!FileIo::isCleanRelative(path) || path.size() < 5 ||
            path.compare(path.size() - 4, 4, ".png") != 0) {
            throw CompileError(label + " must be a relative path to a .png file, not \"" + path + "\"");
        }
    };
    return engine::ParticleDocument::read(
        std::string_view(reinterpret_cast<const char*>(xml.data()), xml.size()), checks);
}

}  // namespace assetc

#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ArmatureDisplay;
struct SkeletonData;
struct TextureAtlasData;

// Loads skeletal-animation data and builds armature displays from it. Skeleton files
// ("<name>_ske.json") and atlas files ("<name>_tex.json") are JSON as the asset compiler writes
// them (assets/README.md); each is kept under a name of the caller's choice, and a display is built
// from the skeleton and the atlas of one name.
//
// A file that is missing or that SkeletonDocument refuses is refused here too: false and one line on
// stderr, and whatever was loaded under that name before stays.
class BonesFactory {
public:
    BonesFactory();
    ~BonesFactory();
    BonesFactory(const BonesFactory&) = delete;
    BonesFactory& operator=(const BonesFactory&) = delete;

    // Files are found through the running App's search paths.
    bool parseSkeletonData(const std::string& file, const std::string& name = "");
    bool parseSkeletonDataFromMemory(const uint8_t* data, size_t size, const std::string& name = "");
    // The atlas picture is loaded at once, from the atlas file's folder (from `baseDir` for bytes in
    // memory); a picture that cannot be loaded refuses the atlas.
    bool parseTextureAtlasData(const std::string& file, const std::string& name = "");
    bool parseTextureAtlasDataFromMemory(const uint8_t* data, size_t size, const std::string& name = "",
                                         const std::string& baseDir = "");

    bool hasSkeletonData(const std::string& name = "") const { return m_skeletons.count(name) > 0; }
    bool hasTextureAtlasData(const std::string& name = "") const { return m_atlases.count(name) > 0; }
    // In the order of the data file; empty when nothing is loaded under `name`.
    std::vector<std::string> armatureNames(const std::string& name = "") const;
    std::vector<std::string> animationNames(const std::string& armature, const std::string& name = "") const;

    // A display of `armature` from the data under `name`, in its own pose, playing nothing. Null
    // (one line on stderr) when there is no such skeleton data or armature; without an atlas of that
    // name the slots are empty.
    std::shared_ptr<ArmatureDisplay> buildArmatureDisplay(const std::string& armature,
                                                          const std::string& name = "") const;

    void removeSkeletonData(const std::string& name = "") { m_skeletons.erase(name); }
    void removeTextureAtlasData(const std::string& name = "") { m_atlases.erase(name); }
    void clear();

private:
    std::map<std::string, std::shared_ptr<const SkeletonData>> m_skeletons;
    std::map<std::string, std::shared_ptr<const TextureAtlasData>> m_atlases;
};

}  // namespace engine

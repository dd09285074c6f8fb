/*
 * Keeps two maps, one of textures and one of decoded pictures, both keyed by the full path that
 * FileSystem finds; textures made from an Image in memory sit in the first map under the caller's
 * own key. Loading a texture reuses a picture already decoded for CPU reads and otherwise decodes
 * the file. Entries are shared pointers, so dropping one from the cache leaves it alive for
 * whoever still holds it.
 */
#include "engine/resource/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resource/FileSystem.h"
#include "engine/resource/Image.h"

namespace engine {

TextureCache::TextureCache(Renderer& renderer, FileSystem& files) : m_renderer(renderer), m_files(files) {}

TextureCache::~TextureCache() = default;

// Keys already in either map are taken literally, which finds textures added under a caller's key
// without asking the disk. Other names become full paths, or stay as they are when no file is
// found, so the lookup that follows simply misses.
std::string TextureCache::keyFor(std::string_view name) const {
    std::string key(name);
    if (m_textures.count(key) || m_images.count(key)) return key;
    std::string full = m_files.fullPathForFilename(name);
    return full.empty() ? key : full;
}

std::shared_ptr<Texture> TextureCache::addImage(std::string_view name) {
    if (name.empty()) {
        logError("cannot load a picture without a name");
        return nullptr;
    }
    // A texture added under a key is found by that key as well.
    if (auto it = m_textures.find(std::string(name)); it != m_textures.end()) return it->second;
    std::string full = m_files.fullPathForFilename(name);
    if (full.empty()) {
        logError("picture not found: ", name);
        return nullptr;
    }
    // The second lookup catches another name for the same file, such as a relative one after an
    // absolute one.
    if (auto it = m_textures.find(full); it != m_textures.end()) return it->second;
    std::shared_ptr<Texture> texture;
    if (auto image = m_images.find(full); image != m_images.end()) {
        texture = Texture::createFromImage(m_renderer, *image->second);
    } else {
        // These pixels are local and go away after the upload; only getImage fills m_images.
        std::optional<Image> decoded = Image::fromFile(full);
        if (!decoded) return nullptr;
        texture = Texture::createFromImage(m_renderer, *decoded);
    }
    // Failures are not cached, so the next call tries again.
    if (texture) m_textures.emplace(full, texture);
    return texture;
}

std::shared_ptr<Texture> TextureCache::addImage(const Image& image, const std::string& key) {
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second;
    std::shared_ptr<Texture> texture = Texture::createFromImage(m_renderer, image);
    // With an empty key nothing is stored, and each call makes a new texture.
    if (texture && !key.empty()) m_textures.emplace(key, texture);
    return texture;
}

std::shared_ptr<Texture> TextureCache::getTextureForKey(std::string_view key) const {
    auto it = m_textures.find(keyFor(key));
    return it == m_textures.end() ? nullptr : it->second;
}

// Erases only the texture; decoded pixels of the same file stay in m_images.
void TextureCache::removeTextureForKey(std::string_view key) { m_textures.erase(keyFor(key)); }

std::shared_ptr<const Image> TextureCache::getImage(std::string_view name) {
    std::string full = m_files.fullPathForFilename(name);
    if (full.empty()) {
        logError("picture not found: ", name);
        return nullptr;
    }
    if (auto it = m_images.find(full); it != m_images.end()) return it->second;
    std::optional<Image> decoded = Image::fromFile(full);
    if (!decoded) return nullptr;
    auto image = std::make_shared<const Image>(std::move(*decoded));
    m_images.emplace(full, image);
    return image;
}

Image TextureCache::copyImage(std::string_view name) {
    std::shared_ptr<const Image> decoded = getImage(name);
    return decoded ? *decoded : Image{};
}

bool TextureCache::checkSameSize(std::string_view firstName, const Image& first, std::string_view secondName,
                                 const Image& second) {
    if (first.width() == second.width() && first.height() == second.height()) return true;
    // emplace reports true only for a pair not seen before. The order of the names counts, so (a,
    // b) and (b, a) are logged separately.
    if (m_reportedMismatches.emplace(std::string(firstName), std::string(secondName)).second) {
        logError("pictures read together differ in size: ", firstName, " is ", first.width(), " x ",
                 first.height(), ", ", secondName, " is ", second.width(), " x ", second.height());
    }
    return false;
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 means the map's own pointer is the last one.
    std::erase_if(m_textures, [](const auto& entry) { return entry.second.use_count() == 1; });
    std::erase_if(m_images, [](const auto& entry) { return entry.second.use_count() == 1; });
}

// Reported mismatches are kept, so those pairs stay silent after a clear.
void TextureCache::removeAllTextures() {
    m_textures.clear();
    m_images.clear();
}

}  // namespace engine

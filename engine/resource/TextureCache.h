#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace engine {

class FileSystem;
class Image;
class Renderer;
class Texture;

// Textures by name, each picture file decoded and uploaded once. Files are found through the
// FileSystem's search paths and cached by full path, so two names of one file share a texture.
class TextureCache {
public:
    TextureCache(Renderer& renderer, FileSystem& files);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a picture file. Null (and one line on stderr) when the file is missing or cannot
    // be decoded.
    std::shared_ptr<Texture> addImage(std::string_view name);
    // A texture made from `image` under `key`; when `key` is already cached, that texture is returned
    // unchanged.
    std::shared_ptr<Texture> addImage(const Image& image, const std::string& key);
    // The cached texture for a key or a file name, or null; never loads.
    std::shared_ptr<Texture> getTextureForKey(std::string_view key) const;
    void removeTextureForKey(std::string_view key);

    // The decoded pixels of a picture file, cached like the textures (for reading pixels on the CPU).
    // Null (and one line on stderr) when the file is missing or cannot be decoded.
    std::shared_ptr<const Image> getImage(std::string_view name);
    // A fresh, editable copy of a picture file's pixels, decoded once through the cache as above. An
    // empty picture (and one line on stderr) when the file is missing or cannot be decoded.
    Image copyImage(std::string_view name);
    // Whether two pictures that are read together pixel for pixel have the same size. The first
    // mismatch of a pair of names is reported by one line on stderr; later ones are silent.
    bool checkSameSize(std::string_view firstName, const Image& first, std::string_view secondName,
                       const Image& second);

    // Drops every texture and picture that nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t textureCount() const { return m_textures.size(); }

private:
    std::string keyFor(std::string_view name) const;

    Renderer& m_renderer;
    FileSystem& m_files;
    std::unordered_map<std::string, std::shared_ptr<Texture>> m_textures;
    std::unordered_map<std::string, std::shared_ptr<const Image>> m_images;
    std::set<std::pair<std::string, std::string>> m_reportedMismatches;
};

}  // namespace engine

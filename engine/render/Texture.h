#pragma once

#include <engine/math/Color.h>
#include <engine/render/GpuSlot.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// What a picture file may be before it is decoded: the side it may declare, checked in its header, so that a
// small file declaring a huge picture never costs the memory to decode it; and whether a link in its name is
// followed (not for files the game keeps for itself).
struct PictureLimits {
    static constexpr int kLargestSide = 8192;
    int maxSide = kLargestSide;
    bool followLinks = true;
};

// An RGBA image, 8 bits per channel, rows from the bottom up (row 0 is the bottom row, as the GPU
// and screen coordinates count). Pixel edits are uploaded at the next draw after Apply().
class Texture {
public:
    enum class FilterMode { Point, Bilinear };
    enum class WrapMode { Repeat, Clamp };

    Texture() = default;
    Texture(int width, int height, Color fill = Color::Clear());
    virtual ~Texture() = default;
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;

    // Reads a PNG from a regular file within `limits`, its chunks checked to lie inside the file and its declared
    // size checked before it is decoded; throws std::runtime_error naming the file and the fault.
    static Texture LoadFromFile(const std::filesystem::path& path, const PictureLimits& limits = {});
    // Whether `path` holds a picture LoadFromFile can read within `limits`: how caches of pictures tell a damaged
    // or foreign file.
    static bool Decodes(const std::filesystem::path& path, const PictureLimits& limits = {});

    int width() const { return _width; }
    int height() const { return _height; }
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    // Replaces the image; `rgba` holds width × height × 4 bytes, bottom row first.
    void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // Marks the pixels changed so the GPU copy is refreshed.
    void Apply() { ++_version; }

    // PNG bytes, top row first as image files are.
    std::vector<std::uint8_t> EncodeToPNG() const;
    // Replaces `path` with EncodeToPNG() (see SafeFile::Replace: never half a picture, never through a link);
    // throws std::runtime_error naming the file when it cannot.
    void SavePng(const std::filesystem::path& path) const;

    virtual bool IsRenderTexture() const { return false; }
    std::uint64_t version() const { return _version; }
    GpuSlot& gpu() const { return _gpu; }

protected:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _version = 1;
    mutable GpuSlot _gpu{GpuSlot::Kind::Texture};
};

// A texture that cameras draw into (a depth buffer comes with it). Its pixels live on the GPU: read
// them back with Renderer::ReadPixels. Usable wherever a texture is, e.g. in a raw image.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height) {
        _width = width;
        _height = height;
    }
    bool IsRenderTexture() const override { return true; }
    // Changes the size; the GPU storage is remade at the next draw.
    void Resize(int width, int height);
};

} // namespace engine

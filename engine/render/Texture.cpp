#include <engine/render/Texture.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace engine {

namespace {

std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

Texture::Texture(int width, int height, Color fill) : _width(width), _height(height) {
    _pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (std::size_t i = 0; i < _pixels.size(); i += 4) {
        std::memcpy(&_pixels[i], rgba, 4);
    }
}

Texture Texture::LoadFromFile(const std::filesystem::path& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_set_flip_vertically_on_load(1);
    std::uint8_t* data = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        throw std::runtime_error(path.string() + ": cannot read image (" + stbi_failure_reason() + ")");
    }
    Texture texture;
    texture.SetPixels(width, height,
                      std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(width) * height * 4));
    stbi_image_free(data);
    texture.name = path.stem().string();
    return texture;
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, std::max(_width - 1, 0));
    y = std::clamp(y, 0, std::max(_height - 1, 0));
    if (_pixels.empty()) {
        return Color::Clear();
    }
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height || _pixels.empty()) {
        return;
    }
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

void Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    _pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    Apply();
}

std::vector<std::uint8_t> Texture::EncodeToPNG() const {
    std::vector<std::uint8_t> png;
    if (_width <= 0 || _height <= 0 || _pixels.empty()) {
        return png;
    }
    auto stride = static_cast<std::size_t>(_width) * 4;
    // Our rows run bottom-up; image files run top-down.
    std::vector<std::uint8_t> topDown(_pixels.size());
    for (int row = 0; row < _height; ++row) {
        std::memcpy(&topDown[static_cast<std::size_t>(row) * stride],
                    &_pixels[static_cast<std::size_t>(_height - 1 - row) * stride], stride);
    }
    stbi_write_png_to_func(AppendBytes, &png, _width, _height, 4, topDown.data(), static_cast<int>(stride));
    return png;
}

void Texture::SavePng(const std::filesystem::path& path) const {
    std::vector<std::uint8_t> png = EncodeToPNG();
    if (png.empty()) {
        throw std::runtime_error(path.string() + ": cannot encode an empty image as PNG");
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error(path.string() + ": cannot open for writing");
    }
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        throw std::runtime_error(path.string() + ": writing failed");
    }
}

void RenderTexture::Resize(int width, int height) {
    if (width == _width && height == _height) {
        return;
    }
    _width = width;
    _height = height;
    Apply();
}

bool Texture::Decodes(const std::filesystem::path& path) {
    try {
        LoadFromFile(path);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace engine

/*
 * Loads, edits and saves RGBA images whose rows run bottom-up. LoadFromFile goes from cheap checks
 * to the costly step: read the bytes, walk the PNG chunks, compare the declared size with the
 * limit, and only then decode. Loading flips the rows and EncodeToPNG flips them back. SetPixels
 * and Resize raise the version themselves, whereas SetPixel leaves that to a later Apply, so many
 * edits can share one upload.
 */
#include <engine/files/SafeFile.h>
#include <engine/render/Texture.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

namespace {

// Clamps before the cast, because converting an out-of-range float to a byte is undefined; adding
// 0.5 rounds to nearest, so 0.5 becomes 128.
std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Output callback for stb_image_write; context is the vector EncodeToPNG passes in. It appends, so
// the data may arrive in several pieces.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Why `bytes` is no PNG the decoder may be given, or nothing. Every chunk must lie inside the file: the decoder
// sizes its buffers from the lengths the chunks declare, so a 110-byte file declaring a chunk of 1.5 GB would
// cost 2 GB before the decoder found the data missing.
std::optional<std::string> PngProblem(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    constexpr std::size_t kChunkFrame = 12; // length, type, CRC
    // substr shortens itself on a short file, so fewer than 8 bytes simply compare unequal.
    if (bytes.substr(0, kSignature.size()) != kSignature) {
        return std::string("not a PNG file");
    }
    std::size_t at = kSignature.size();
    // at never passes the end of the file, so this unsigned subtraction cannot wrap.
    while (bytes.size() - at >= kChunkFrame) {
        std::uint32_t length = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // The length is big-endian: bytes 0, 0, 1, 2 give 258.
            length = (length << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        // Compares with the space left rather than adding to at. In a 100-byte file the first
        // chunk, at offset 8, may declare at most 100 - 8 - 12 = 80 bytes.
        if (length > bytes.size() - at - kChunkFrame) {
            return std::string("a chunk runs past the end of the file");
        }
        std::string_view type = bytes.substr(at + 4, 4);
        at += kChunkFrame + length;
        // Bytes after the end chunk are not examined.
        if (type == "IEND") {
            return std::nullopt;
        }
    }
    return std::string("the file ends before its last chunk");
}

} // namespace

Texture::Texture(int width, int height, Color fill) : _width(width), _height(height) {
    // Widened before multiplying, so a large picture does not overflow int.
    _pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (std::size_t i = 0; i < _pixels.size(); i += 4) {
        std::memcpy(&_pixels[i], rgba, 4);
    }
}

Texture Texture::LoadFromFile(const std::filesystem::path& path, const PictureLimits& limits) {
    std::string problem;
    SafeFile::ReadOptions options;
    options.followLinks = limits.followLinks;
    std::optional<std::string> bytes = SafeFile::Read(path, options, &problem);
    if (!bytes) {
        throw std::runtime_error(path.string() + ": cannot read image (" + problem + ")");
    }
    // stb_image takes the length as an int, so a longer file must be refused before the cast
    // below.
    if (bytes->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::runtime_error(path.string() + ": cannot read image (file too large)");
    }
    if (std::optional<std::string> damage = PngProblem(*bytes)) {
        throw std::runtime_error(path.string() + ": cannot read image (" + *damage + ")");
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes->data());
    const int size = static_cast<int>(bytes->size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The header first: the size a picture declares is what decoding it would cost.
    if (stbi_info_from_memory(data, size, &width, &height, &channels) == 0) {
        throw std::runtime_error(path.string() + ": cannot read image (" + stbi_failure_reason() + ")");
    }
    if (width > limits.maxSide || height > limits.maxSide) {
        throw std::runtime_error(path.string() + ": cannot read image (it declares " + std::to_string(width) + "x" +
                                 std::to_string(height) + " pixels, more than the " + std::to_string(limits.maxSide) +
                                 " a side allowed here)");
    }
    // PNG rows come top first, while row 0 here is the bottom one. The flag is stb_image's own
    // state, so it is set ahead of the decode.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 asks for RGBA whatever the file holds. channels still reports the file's own
    // count, which is why the copy below multiplies by 4.
    std::uint8_t* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        throw std::runtime_error(path.string() + ": cannot read image (" + stbi_failure_reason() + ")");
    }
    Texture texture;
    texture.SetPixels(width, height,
                      std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(width) * height * 4));
    // The vector has its own copy by now; the decoder's buffer must be released through stb_image.
    stbi_image_free(pixels);
    texture.name = path.stem().string();
    return texture;
}

Color Texture::GetPixel(int x, int y) const {
    // Reads outside the image return the nearest edge pixel, unlike SetPixel, which ignores such
    // positions. The inner max keeps the clamp range valid when a side is 0.
    x = std::clamp(x, 0, std::max(_width - 1, 0));
    y = std::clamp(y, 0, std::max(_height - 1, 0));
    // A RenderTexture has a size but no pixels here, so the size alone does not show that indexing
    // is possible.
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
    // Pads short data with zeros and cuts long data, so the buffer matches width x height x 4,
    // which the indexing in GetPixel and SetPixel relies on.
    _pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    Apply();
}

std::vector<std::uint8_t> Texture::EncodeToPNG() const {
    std::vector<std::uint8_t> png;
    // Also the path for a RenderTexture, which keeps no pixels on the CPU; SavePng turns the empty
    // result into an exception.
    if (_width <= 0 || _height <= 0 || _pixels.empty()) {
        return png;
    }
    auto stride = static_cast<std::size_t>(_width) * 4;
    // Our rows run bottom-up; image files run top-down.
    std::vector<std::uint8_t> topDown(_pixels.size());
    for (int row = 0; row < _height; ++row) {
        // With height 3, output row 0 is copied from stored row 2.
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
    SafeFile::Replace(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), 0644);
}

void RenderTexture::Resize(int width, int height) {
    // Returning early leaves the version unchanged, so calling this each frame with the same size
    // does not make the storage be remade.
    if (width == _width && height == _height) {
        return;
    }
    _width = width;
    _height = height;
    Apply();
}

// Does the whole load and discards the picture, so it costs as much as loading. Only runtime_error
// becomes false; other exceptions, such as running out of memory, pass through.
bool Texture::Decodes(const std::filesystem::path& path, const PictureLimits& limits) {
    try {
        LoadFromFile(path, limits);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace engine

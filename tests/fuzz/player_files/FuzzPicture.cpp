// A cached picture of any content: reading it never crashes and never decodes more than the cache allows.

#include "FuzzFolder.h"
#include "FuzzTarget.h"

#include <engine/render/Texture.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFolder folder;
    constexpr int kCacheSide = 256;
    const std::filesystem::path file = folder.Empty() / "picture.png";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        engine::Texture picture = engine::Texture::LoadFromFile(file, engine::PictureLimits{kCacheSide, false});
        if (picture.width() > kCacheSide || picture.height() > kCacheSide ||
            picture.pixels().size() != static_cast<std::size_t>(picture.width()) * picture.height() * 4) {
            std::fprintf(stderr, "fuzz_picture: a %dx%d picture passed the %d pixel limit\n", picture.width(),
                         picture.height(), kCacheSide);
            std::abort();
        }
    } catch (const std::runtime_error&) {
        // Refused with a message naming the file: what the cache then films again.
    }
    return 0;
}

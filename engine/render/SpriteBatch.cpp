/*
 * Gathers quads into shared vertex and index arrays, starting a new batch only when the texture
 * differs from the previous quad's, which preserves drawing order.
 */
#include <engine/render/SpriteBatch.h>

namespace engine {

void SpriteBatch::Clear() {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
}

void SpriteBatch::AddQuad(const Texture* texture, const Vector2 (&corners)[4], const Vector2 (&uvs)[4],
                          const Color& color) {
    // Indices count from the start of the whole array: the third quad begins at vertex 8.
    auto base = static_cast<std::uint32_t>(_vertices.size());
    for (int i = 0; i < 4; ++i) {
        _vertices.push_back({corners[i], uvs[i], color});
    }
    if (_batches.empty() || _batches.back().texture != texture) {
        _batches.push_back({texture, static_cast<std::uint32_t>(_indices.size()), 0});
    }
    for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) {
        _indices.push_back(base + index);
    }
    _batches.back().indexCount += 6;
}

} // namespace engine

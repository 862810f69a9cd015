#pragma once

#include <engine/math/Color.h>
#include <engine/math/Vector2.h>
#include <engine/render/Texture.h>

#include <cstdint>
#include <vector>

namespace engine {

// Textured, coloured triangles in screen pixels (origin bottom-left), drawn over the scene with
// alpha blending in the order they were added. The UI fills it every frame.
class SpriteBatch {
public:
    struct Vertex {
        Vector2 position;
        Vector2 uv;
        Color color;
    };
    // A run of triangles that share a texture (null: plain colour).
    struct Batch {
        const Texture* texture;
        std::uint32_t firstIndex;
        std::uint32_t indexCount;
    };

    void Clear();
    // Corners counter-clockwise from the bottom-left; uv likewise.
    void AddQuad(const Texture* texture, const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Color& color);

    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& indices() const { return _indices; }
    const std::vector<Batch>& batches() const { return _batches; }

private:
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<Batch> _batches;
};

} // namespace engine

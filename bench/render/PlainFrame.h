#pragma once

#include <engine/render/RenderQueue.h>
#include <engine/render/SpriteBatch.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// The yardstick for what a race frame costs in pixels: the same triangles as one camera pass and the
// HUD overlay of that frame, drawn by the plainest OpenGL 3.3 path there is. One flat colour per draw,
// no lighting, no fog, no texture, no blending, one clear of colour and depth and one draw call per
// mesh draw and per overlay batch, into the same target. Whatever a game frame costs above this is
// the shading and fill the game asks for, not its geometry.
class PlainFrame {
public:
    // Copies what it needs (positions and indices of each drawn sub-mesh, the draws' matrices, the overlay's
    // triangles) into buffers of its own; needs the current OpenGL context, and `framebuffer` its target.
    PlainFrame(const engine::CameraPass& pass, const engine::SpriteBatch& overlay, std::uint32_t framebuffer, int width,
               int height);
    ~PlainFrame();
    PlainFrame(const PlainFrame&) = delete;
    PlainFrame& operator=(const PlainFrame&) = delete;

    void Draw();

    int drawCalls() const { return _drawCalls; }
    long long triangles() const { return _triangles; }

private:
    struct Geometry {
        std::uint32_t vertexArray = 0;
        std::uint32_t buffers[2] = {0, 0};
        int indexCount = 0;
    };
    struct WorldDraw {
        const Geometry* geometry;
        float mvp[16];
        float color[4];
        bool cull;
    };

    const Geometry& Upload(const engine::Mesh& mesh, int subMesh);
    void UploadOverlay(const engine::SpriteBatch& overlay);

    std::uint32_t _program = 0;
    int _mvpLocation = -1;
    int _colorLocation = -1;
    std::uint32_t _framebuffer;
    int _width;
    int _height;
    std::map<std::pair<const engine::Mesh*, int>, Geometry> _geometry;
    std::vector<WorldDraw> _draws;
    Geometry _overlay;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> _overlayBatches;
    int _drawCalls = 0;
    long long _triangles = 0;
};

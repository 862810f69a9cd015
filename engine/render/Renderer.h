#pragma once

#include <engine/render/RenderQueue.h>
#include <engine/render/SpriteBatch.h>
#include <engine/render/Texture.h>

#include <memory>

namespace engine {

// What one frame cost the renderer.
struct FrameStats {
    int drawCalls = 0;
    // Visible renderers × sub-meshes (blob shadows included): what the frame draws.
    int meshDraws = 0;
    // The calls that draw them: runs of draws sharing mesh, sub-mesh and material go out as one
    // instanced call, so this is at most meshDraws.
    int meshDrawCalls = 0;
    int materialChanges = 0;
    int meshChanges = 0;
    int passes = 0;
    long long triangles = 0;
};

// Draws the world's cameras and then the UI overlay. The GPU renderer needs a current OpenGL 3.3
// context (see Window); the null renderer builds the same draw list and draws nothing, for headless
// runs and tests.
class Renderer {
public:
    virtual ~Renderer() = default;

    // One frame: every camera pass, then the overlay, into the screen — the window's framebuffer, or
    // `screenTarget` when one is given (offscreen screenshots).
    virtual void Render(const RenderTexture* screenTarget = nullptr) = 0;
    // The pixels of a render texture as the GPU holds them (the null renderer: a clear image).
    virtual Texture ReadPixels(const RenderTexture& texture) = 0;
    virtual const char* Name() const = 0;

    // The UI draws into this before Render; it is emptied after each frame.
    SpriteBatch& overlay() { return _overlay; }
    const RenderQueue& queue() const { return _queue; }
    const FrameStats& stats() const { return _stats; }

protected:
    RenderQueue _queue;
    SpriteBatch _overlay;
    FrameStats _stats;
};

class NullRenderer final : public Renderer {
public:
    void Render(const RenderTexture* screenTarget = nullptr) override;
    Texture ReadPixels(const RenderTexture& texture) override;
    const char* Name() const override { return "null"; }
};

// The OpenGL renderer; throws std::runtime_error when no usable context is current.
std::unique_ptr<Renderer> CreateGlRenderer();

} // namespace engine

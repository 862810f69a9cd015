/*
 * Builds the draw queue and counts what a frame would cost without drawing it, and answers pixel
 * reads with a clear image of the texture's size.
 */
#include <engine/render/DebugLines.h>
#include <engine/render/Renderer.h>

namespace engine {

void NullRenderer::Render(const RenderTexture* /*screenTarget*/) {
    _queue.Build();
    _stats = {};
    for (const CameraPass& pass : _queue.passes()) {
        ++_stats.passes;
        _stats.meshDraws += static_cast<int>(pass.items.size());
        _stats.meshDrawCalls += pass.batches;
        _stats.materialChanges += pass.materialChanges;
        _stats.meshChanges += pass.meshChanges;
        for (const DrawItem& item : pass.items) {
            _stats.triangles += static_cast<long long>(item.mesh->GetTriangles(item.subMesh).size() / 3);
        }
    }
    // The overlay's batches must be counted before Clear() empties them, and clearing keeps them
    // from piling up over frames.
    _stats.drawCalls = _stats.meshDrawCalls + static_cast<int>(_overlay.batches().size());
    _overlay.Clear();
}

Texture NullRenderer::ReadPixels(const RenderTexture& texture) {
    return Texture(texture.width(), texture.height(), Color::Clear());
}

} // namespace engine

#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The GPU copy of a mesh or texture, owned by the CPU object. The renderer fills it; copying the CPU
// object gives the copy an empty slot (it uploads its own), and destroying it hands the GPU names to
// the renderer for deletion on its own thread at the next frame, since no GL context may be current.
class GpuSlot {
public:
    enum class Kind { Texture, Mesh };

    explicit GpuSlot(Kind kind) : _kind(kind) {}
    GpuSlot(const GpuSlot& other) : _kind(other._kind) {}
    GpuSlot& operator=(const GpuSlot&) {
        Release();
        return *this;
    }
    ~GpuSlot() { Release(); }

    // GL names: a texture (and for render textures its framebuffer and depth buffer), or a vertex
    // array with its vertex and index buffers.
    std::uint32_t names[3] = {0, 0, 0};
    std::uint64_t uploadedVersion = 0;
    // Meshes: the uploaded version has flat facets (Mesh::HasFlatFacets), so it may be lit at its corners.
    bool flatFacets = false;

    void Release();
    // Names made in an earlier renderer's context mean nothing in the current one: forgets them (the
    // context that owned them is gone, and its objects with it). Call before using the names.
    void Revalidate() {
        if (_generation != CurrentGeneration()) {
            Forget();
            _generation = CurrentGeneration();
        }
    }

    // A renderer with a new context begins a generation; names queued for the old one are dropped.
    static void BeginGeneration();
    static std::uint32_t CurrentGeneration();

    // Names waiting to be deleted, taken by the renderer.
    struct Pending {
        std::vector<std::uint32_t> textures;
        std::vector<std::uint32_t> framebuffers;
        std::vector<std::uint32_t> renderbuffers;
        std::vector<std::uint32_t> vertexArrays;
        std::vector<std::uint32_t> buffers;
    };
    static Pending TakePending();

private:
    void Forget() {
        names[0] = names[1] = names[2] = 0;
        uploadedVersion = 0;
        flatFacets = false;
    }

    Kind _kind;
    std::uint32_t _generation = CurrentGeneration();
};

} // namespace engine

/*
 * Gathers the GL names of released slots in one shared queue until the renderer takes them, and
 * tells names of an earlier context apart by their generation number.
 */
#include <engine/render/GpuSlot.h>

#include <utility>

namespace engine {

namespace {
GpuSlot::Pending gPending;
std::uint32_t gGeneration = 1;
} // namespace

void GpuSlot::BeginGeneration() {
    ++gGeneration;
    gPending = {};
}

std::uint32_t GpuSlot::CurrentGeneration() {
    return gGeneration;
}

void GpuSlot::Release() {
    // A number from an earlier context may now name a different object, so queuing it could delete
    // something still in use.
    if (_generation != gGeneration) {
        Forget();
        return;
    }
    if (_kind == Kind::Texture) {
        if (names[0] != 0) {
            gPending.textures.push_back(names[0]);
        }
        if (names[1] != 0) {
            gPending.framebuffers.push_back(names[1]);
        }
        if (names[2] != 0) {
            gPending.renderbuffers.push_back(names[2]);
        }
    } else {
        if (names[0] != 0) {
            gPending.vertexArrays.push_back(names[0]);
        }
        for (int i = 1; i < 3; ++i) {
            if (names[i] != 0) {
                gPending.buffers.push_back(names[i]);
            }
        }
    }
    Forget();
}

GpuSlot::Pending GpuSlot::TakePending() {
    // Leaves an empty queue behind, so each queued name is handed out once.
    return std::exchange(gPending, {});
}

} // namespace engine

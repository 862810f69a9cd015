#include <engine/render/GpuSlot.h>

#include <utility>

namespace engine {

namespace {
GpuSlot::Pending gPending;
} // namespace

void GpuSlot::Release() {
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
    names[0] = names[1] = names[2] = 0;
    uploadedVersion = 0;
}

GpuSlot::Pending GpuSlot::TakePending() {
    return std::exchange(gPending, {});
}

} // namespace engine

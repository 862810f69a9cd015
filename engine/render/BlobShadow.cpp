/*
 * Keeps a shared list of the live shadows: constructing one appends it and destroying it erases
 * it, so All() holds no pointer to a destroyed shadow.
 */
#include <engine/render/BlobShadow.h>
#include <engine/render/RenderComponents.h>

#include <algorithm>

namespace engine {

namespace {
std::vector<BlobShadow*>& Registry() {
    static std::vector<BlobShadow*> shadows;
    return shadows;
}
} // namespace

BlobShadow::BlobShadow() {
    RegisterRenderComponents();
    Registry().push_back(this);
}

BlobShadow::~BlobShadow() {
    std::erase(Registry(), this);
}

const std::vector<BlobShadow*>& BlobShadow::All() {
    return Registry();
}

} // namespace engine

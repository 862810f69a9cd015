#include <engine/core/ComponentRegistry.h>
#include <engine/render/BlobShadow.h>

#include <algorithm>

namespace engine {

namespace {
std::vector<BlobShadow*>& Registry() {
    static std::vector<BlobShadow*> shadows;
    return shadows;
}
} // namespace

BlobShadow::BlobShadow() {
    static const bool registered = [] {
        ComponentRegistry::Instance()
            .Register<BlobShadow>("BlobShadow")
            .Field("width", &BlobShadow::width)
            .Field("length", &BlobShadow::length)
            .Field("opacity", &BlobShadow::opacity);
        return true;
    }();
    (void)registered;
    Registry().push_back(this);
}

BlobShadow::~BlobShadow() {
    std::erase(Registry(), this);
}

const std::vector<BlobShadow*>& BlobShadow::All() {
    return Registry();
}

} // namespace engine

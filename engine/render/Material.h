#pragma once

#include <engine/math/Color.h>
#include <engine/math/Vector2.h>
#include <engine/render/Texture.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How a surface is drawn, with named properties the game writes ("Base Color", "_Ammount",
// "_Position", "_TintColor", "_EmissionColor", the main colour "_Color", the main texture "_MainTex").
// Renderers hold materials by shared pointer: a material shared by several renderers shows every
// property write on all of them; MeshRenderer::material() gives a renderer its own copy.
class Material {
public:
    // Lit: sun and ambient light on the given (facet) normals, with fog.
    // Unlit: the colour as it is, with fog. Neon: a glowing ribbon ("Base Color", brightened by a hit
    // pulse of "_Ammount" around "_Position" along the vertex colour's red channel), drawn additively.
    // Wireframe: a lit body ("_Color") whose triangle edges glow at a constant width on screen
    // ("_WireWidth" pixels, 1.5 when unset), in "_WireColor" on facets facing up and "_WireColorSide"
    // (default: the same) on facets facing sideways or down; the edges come from barycentric corners
    // in texture-coordinate set 3, and a mesh without that set shows the plain lit body.
    enum class Shading { Lit, Unlit, Neon, Wireframe };
    // Opaque writes depth; Transparent blends by alpha; Additive adds light (neon, pads, particles).
    enum class BlendMode { Opaque, Transparent, Additive };

    static constexpr std::string_view kMainColor = "_Color";
    static constexpr std::string_view kMainTexture = "_MainTex";
    static constexpr std::string_view kWireColor = "_WireColor";
    static constexpr std::string_view kWireColorSide = "_WireColorSide";
    static constexpr std::string_view kWireWidth = "_WireWidth";
    static constexpr float kDefaultWireWidth = 1.5f;

    explicit Material(std::string materialName = "Material", Shading shadingMode = Shading::Lit,
                      BlendMode blend = BlendMode::Opaque);
    // A copy with its own properties (what a per-renderer material is).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;
    Shading shading;
    BlendMode blendMode;
    // Drawn from both sides (no back-face culling).
    bool doubleSided = false;
    // Lower queues draw first; by default opaque 2000, transparent 3000, additive 3100.
    int renderQueue() const;
    void SetRenderQueue(int queue) { _renderQueue = queue; }

    Color color() const { return GetColor(kMainColor); }
    void SetColor(Color value) { SetColor(kMainColor, value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(kMainTexture, std::move(texture)); }

    bool HasProperty(std::string_view property) const;
    // Unset colours read as white, unset floats as 0, unset textures as null.
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    // Tiling (scale) and offset of a texture property; default (1, 1) and (0, 0).
    Vector2 GetTextureScale(std::string_view property) const;
    void SetTextureScale(std::string_view property, Vector2 scale);
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vector2 offset);

    // Bumped by every property write; the renderer re-reads uniforms when it changes.
    std::uint64_t version() const { return _version; }

private:
    template <typename T>
    struct Entry {
        std::string name;
        T value;
    };
    struct TextureEntry {
        std::string name;
        std::shared_ptr<Texture> texture;
        Vector2 scale = Vector2::One();
        Vector2 offset = Vector2::Zero();
    };
    TextureEntry* FindTexture(std::string_view property);
    const TextureEntry* FindTexture(std::string_view property) const;
    TextureEntry& TextureSlot(std::string_view property);

    std::vector<Entry<Color>> _colors;
    std::vector<Entry<float>> _floats;
    std::vector<TextureEntry> _textures;
    int _renderQueue = -1;
    std::uint64_t _version = 1;
};

} // namespace engine

#include <engine/render/GlShaders.h>

namespace engine::gl {

namespace {

// Per-instance model matrix and tint: runs of draws that share mesh and material go out as one
// instanced call. Normals use the model's rotation and scale directly, exact for the uniform scales
// the game uses. vTint carries whatever multiplies the material's colour in that look: the instance
// tint, and for the lit, unlit and wireframe looks the vertex colour too.
const char* const kMeshVertex = R"(
layout(location = POSITION_SLOT) in vec3 aPosition;
layout(location = NORMAL_SLOT) in vec3 aNormal;
layout(location = COLOR_SLOT) in vec4 aColor;
layout(location = UV_SLOT) in vec2 aUv;
layout(location = MODEL_SLOT) in mat4 aModel;
layout(location = INSTANCE_TINT_SLOT) in vec4 aInstanceTint;
layout(location = CORNER_SLOT) in vec2 aCorner;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
#if LIT_AT_CORNERS
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
#endif
#if SHADING == SHADING_WIREFRAME && LIT_AT_CORNERS
uniform vec4 uWireColor;
uniform vec4 uWireColorSide;
out vec3 vLightFront;
out vec3 vLightBack;
out vec3 vWireFront;
out vec3 vWireBack;
#endif
out vec4 vTint;
#if (SHADING == SHADING_LIT || SHADING == SHADING_WIREFRAME) && !LIT_AT_CORNERS
out vec3 vNormal;
#endif
#if TEXTURED
out vec2 vUv;
#endif
#if SHADING == SHADING_NEON
out float vAcross;
out float vHitPlace;
#endif
#if SHADING == SHADING_WIREFRAME
out vec2 vCorner;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
#if SHADING == SHADING_NEON
    vTint = aInstanceTint;
    vAcross = aUv.y;
    vHitPlace = aColor.r;
#elif SHADING == SHADING_WIREFRAME
    // The vertex colour tints the body only; the alpha is the material's and the instance's.
    vTint = vec4(aColor.rgb * aInstanceTint.rgb, aInstanceTint.a);
    vCorner = aCorner;
#else
    vTint = aColor * aInstanceTint;
#endif
#if LIT_AT_CORNERS && SHADING == SHADING_WIREFRAME
    // As for the lit look, a flat facet's light (and its edge colour, which follows how upright it is) is
    // the same at every pixel; which side the camera sees is known only per pixel, so both go along.
    vec3 m = mat3(aModel) * aNormal;
    vec3 n = length(m) > 1e-5 ? normalize(m) : vec3(0.0, 1.0, 0.0);
    vLightFront = uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0);
    vLightBack = uAmbient + uSunColor * max(dot(-n, -uSunDirection), 0.0);
    vWireFront = mix(uWireColorSide.rgb, uWireColor.rgb, smoothstep(0.25, 0.75, n.y));
    vWireBack = mix(uWireColorSide.rgb, uWireColor.rgb, smoothstep(0.25, 0.75, -n.y));
#elif LIT_AT_CORNERS
    // A flat facet's corners share its normal, so the light worked out here is the light of every
    // pixel of the facet; it rides on the tint, which the fragment multiplies in anyway.
    vec3 n = normalize(mat3(aModel) * aNormal);
    vTint.rgb *= uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0);
#elif SHADING == SHADING_LIT || SHADING == SHADING_WIREFRAME
    vNormal = mat3(aModel) * aNormal;
#endif
#if TEXTURED
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
    gl_Position = uViewProjection * world;
}
)";

// uAlbedo is the material's colour times its "_TintColor" (and for the neon look its "Base Color");
// uFog turns the distance from the camera into the fog's share (scale, offset; both 0 without fog).
// That distance comes from the pixel itself: uFogRay maps its window position to the slopes x/z and
// y/z of its ray in view space, and gl_FragCoord.w is 1/z, so the distance is |(x/z, y/z, 1)|·z. The
// same figure an interpolated world position gives, without three more values to interpolate at every
// pixel of every surface, which on the software rasteriser cost nearly as much as the fog itself.
const char* const kMeshFragment = R"(
in vec4 vTint;
#if (SHADING == SHADING_LIT || SHADING == SHADING_WIREFRAME) && !LIT_AT_CORNERS
in vec3 vNormal;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
#endif
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if SHADING == SHADING_NEON
in float vAcross;
in float vHitPlace;
uniform float uAmount;
uniform float uHitPosition;
#endif
#if SHADING == SHADING_WIREFRAME
in vec2 vCorner;
uniform float uWireWidth;
#endif
#if SHADING == SHADING_WIREFRAME && LIT_AT_CORNERS
in vec3 vLightFront;
in vec3 vLightBack;
in vec3 vWireFront;
in vec3 vWireBack;
#elif SHADING == SHADING_WIREFRAME
uniform vec4 uWireColor;
uniform vec4 uWireColorSide;
#endif
uniform vec4 uAlbedo;
uniform vec3 uEmission;
uniform vec4 uFogRay;
uniform vec2 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
#if TEXTURED
    vec4 albedo = uAlbedo * vTint * texture(uTexture, vUv);
#else
    vec4 albedo = uAlbedo * vTint;
#endif
#if SHADING == SHADING_NEON
    // Bright rims along both long edges of the ribbon, and a hit pulse that spreads from the
    // place along the track ("_Position", compared with the vertex colour's red channel).
    float rim = abs(vAcross * 2.0 - 1.0);
    float rim2 = rim * rim;
    float glow = 0.45 + 0.55 * rim2 * rim2;
    float pulse = uAmount * max(0.0, 1.0 - abs(vHitPlace - uHitPosition) / 40.0);
    vec3 rgb = albedo.rgb * (glow + pulse * 2.5);
#elif SHADING == SHADING_WIREFRAME
    // The lit body, seen from whichever side faces the camera.
#if LIT_AT_CORNERS
    vec3 body = albedo.rgb * (gl_FrontFacing ? vLightFront : vLightBack);
    vec3 wire = gl_FrontFacing ? vWireFront : vWireBack;
#else
    vec3 n = length(vNormal) > 1e-5 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
    n = gl_FrontFacing ? n : -n;
    float sun = max(dot(n, -uSunDirection), 0.0);
    vec3 body = albedo.rgb * (uAmbient + uSunColor * sun);
    vec3 wire = mix(uWireColorSide.rgb, uWireColor.rgb, smoothstep(0.25, 0.75, n.y));
#endif
    // Barycentric coordinates over their change per pixel are distances to the three edges in
    // pixels: a sharp core of uWireWidth pixels and a soft halo around it, whatever the distance.
    vec3 corner = vec3(vCorner, 1.0 - vCorner.x - vCorner.y);
    vec3 change = max(fwidth(corner), vec3(1e-6));
    vec3 pixels = corner / change;
    float edge = min(pixels.x, min(pixels.y, pixels.z));
    float core = 1.0 - smoothstep(uWireWidth - 0.75, uWireWidth + 0.75, edge);
    float halo = 0.4 * exp(-edge / (2.0 * uWireWidth + 1.0));
    // Far away, where facets shrink to a few pixels, the edges dim instead of washing into one glare.
    float facetPixels = 1.0 / max(change.x, max(change.y, change.z));
    float dim = mix(0.3, 1.0, smoothstep(3.0, 14.0, facetPixels));
    vec3 rgb = body + wire * (core + halo) * dim + uEmission;
#elif SHADING == SHADING_LIT && !LIT_AT_CORNERS
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, -uSunDirection), 0.0);
    vec3 rgb = albedo.rgb * (uAmbient + uSunColor * sun) + uEmission;
#else
    vec3 rgb = albedo.rgb + uEmission;
#endif
    // Surfaces fade into the horizon colour; light that is added fades to nothing (its uFogColor is black).
    vec2 slope = gl_FragCoord.xy * uFogRay.xy + uFogRay.zw;
    float fog = clamp(length(vec3(slope, 1.0)) / gl_FragCoord.w * uFog.x + uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(rgb, uFogColor, fog), albedo.a);
}
)";

// The defines that pick a mesh program's look and name its attribute slots.
std::string MeshDefines(Material::Shading shading, bool textured, bool litAtCorners) {
    auto define = [](const char* name, unsigned value) {
        return std::string("#define ") + name + " " + std::to_string(value) + "\n";
    };
    std::string defines = "#version 330 core\n";
    defines += define("SHADING_LIT", static_cast<unsigned>(Material::Shading::Lit));
    defines += define("SHADING_UNLIT", static_cast<unsigned>(Material::Shading::Unlit));
    defines += define("SHADING_NEON", static_cast<unsigned>(Material::Shading::Neon));
    defines += define("SHADING_WIREFRAME", static_cast<unsigned>(Material::Shading::Wireframe));
    defines += define("SHADING", static_cast<unsigned>(shading));
    defines += define("TEXTURED", textured ? 1 : 0);
    bool cornersLit = shading == Material::Shading::Lit || shading == Material::Shading::Wireframe;
    defines += define("LIT_AT_CORNERS", cornersLit && litAtCorners ? 1 : 0);
    defines += define("POSITION_SLOT", kPositionSlot);
    defines += define("NORMAL_SLOT", kNormalSlot);
    defines += define("COLOR_SLOT", kColorSlot);
    defines += define("UV_SLOT", kUvSlot);
    defines += define("MODEL_SLOT", kModelSlot);
    defines += define("INSTANCE_TINT_SLOT", kInstanceTintSlot);
    defines += define("CORNER_SLOT", UvSlot(3));
    return defines;
}

} // namespace

unsigned UvSlot(int set) {
    return set == 0 ? kUvSlot : kUv1Slot + static_cast<unsigned>(set - 1);
}

std::string MeshVertexSource(Material::Shading shading, bool textured, bool litAtCorners) {
    return MeshDefines(shading, textured, litAtCorners) + kMeshVertex;
}

std::string MeshFragmentSource(Material::Shading shading, bool textured, bool litAtCorners) {
    return MeshDefines(shading, textured, litAtCorners) + kMeshFragment;
}

// One triangle over the whole screen at the far plane, drawn after the opaque surfaces so that only the
// pixels they leave open are shaded. The ray through each corner is interpolated: the triangle lies at
// w = 1, so the screen-linear blend of the corners' rays is the exact ray of every pixel.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec4 vRay;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = corner * 2.0 - 1.0;
    vRay = uInverseViewProjection * vec4(ndc, 1.0, 1.0);
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// Above the horizon the colour climbs to uTop, below it falls to uGround, each at its own rate.
const char* const kSkyFragment = R"(#version 330 core
in vec4 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec3 direction = normalize(vRay.xyz / vRay.w);
    bool above = direction.y >= 0.0;
    float rise = pow(abs(direction.y), above ? 0.55 : 0.35);
    fragColor = vec4(mix(uHorizon, above ? uTop : uGround, rise), 1.0);
}
)";

const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uHasTexture;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 texel = uHasTexture == 1 ? texture(uTexture, vUv) : vec4(1.0);
    fragColor = texel * vColor;
}
)";

// Debug lines (uSoftDisc 0) and particles (uSoftDisc 1: a round glow from the quad's uv).
const char* const kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kLineFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform int uSoftDisc;
out vec4 fragColor;
void main() {
    float shape = 1.0;
    if (uSoftDisc == 1) {
        float r = length(vUv * 2.0 - 1.0);
        shape = clamp(1.0 - r, 0.0, 1.0);
        shape *= shape;
    }
    fragColor = vec4(vColor.rgb * shape, vColor.a * shape);
}
)";

} // namespace engine::gl

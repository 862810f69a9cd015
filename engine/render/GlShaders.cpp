#include <engine/render/GlShaders.h>

namespace engine::gl {

// Per-instance model matrix and tint: runs of draws that share mesh and material go out as one
// instanced call. Normals use the model's rotation and scale directly, exact for the uniform scales
// the game uses.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aInstanceTint;
layout(location = 9) in vec2 aUv1;
layout(location = 10) in vec2 aUv2;
layout(location = 11) in vec2 aUv3;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec2 vRawUv;
out vec2 vUv3;
out vec4 vInstanceTint;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aModel) * aNormal;
    vColor = aColor;
    vRawUv = aUv;
    vUv3 = aUv3;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vInstanceTint = aInstanceTint;
    gl_Position = uViewProjection * world;
}
)";

// Shading 0 lit, 1 unlit, 2 neon ribbon, 3 wireframe; blend 0 opaque, 1 alpha, 2 additive.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec2 vRawUv;
in vec2 vUv3;
in vec4 vInstanceTint;
uniform int uShading;
uniform int uBlend;
uniform vec4 uColor;
uniform vec4 uTint;
uniform vec4 uEmission;
uniform vec4 uBaseColor;
uniform float uAmount;
uniform float uHitPosition;
uniform int uHasTexture;
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec4 uWireColor;
uniform vec4 uWireColorSide;
uniform float uWireWidth;
out vec4 fragColor;
void main() {
    vec4 texel = uHasTexture == 1 ? texture(uTexture, vUv) : vec4(1.0);
    vec4 albedo = uColor * uTint * vInstanceTint * texel;
    vec3 rgb;
    float alpha;
    if (uShading == 2) {
        // Bright rims along both long edges of the ribbon, and a hit pulse that spreads from the
        // place along the track ("_Position", compared with the vertex colour's red channel).
        float rim = abs(vRawUv.y * 2.0 - 1.0);
        float glow = 0.45 + 0.55 * pow(rim, 4.0);
        float pulse = uAmount * max(0.0, 1.0 - abs(vColor.r - uHitPosition) / 40.0);
        rgb = uBaseColor.rgb * albedo.rgb * (glow + pulse * 2.5);
        alpha = uBaseColor.a * albedo.a;
    } else if (uShading == 3) {
        // The lit body, seen from whichever side faces the camera.
        vec3 n = length(vNormal) > 1e-5 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
        n = gl_FrontFacing ? n : -n;
        float sun = max(dot(n, -uSunDirection), 0.0);
        vec3 body = albedo.rgb * vColor.rgb * (uAmbient + uSunColor * sun);
        // Barycentric coordinates over their change per pixel are distances to the three edges in
        // pixels: a sharp core of uWireWidth pixels and a soft halo around it, whatever the distance.
        vec3 corner = vec3(vUv3, 1.0 - vUv3.x - vUv3.y);
        vec3 change = max(fwidth(corner), vec3(1e-6));
        vec3 pixels = corner / change;
        float edge = min(pixels.x, min(pixels.y, pixels.z));
        float core = 1.0 - smoothstep(uWireWidth - 0.75, uWireWidth + 0.75, edge);
        float halo = 0.4 * exp(-edge / (2.0 * uWireWidth + 1.0));
        // Far away, where facets shrink to a few pixels, the edges dim instead of washing into one glare.
        float facetPixels = 1.0 / max(change.x, max(change.y, change.z));
        float dim = mix(0.3, 1.0, smoothstep(3.0, 14.0, facetPixels));
        vec3 wire = mix(uWireColorSide.rgb, uWireColor.rgb, smoothstep(0.25, 0.75, n.y));
        rgb = body + wire * (core + halo) * dim + uEmission.rgb;
        alpha = albedo.a;
    } else {
        albedo *= vColor;
        if (uShading == 0) {
            vec3 n = normalize(vNormal);
            float sun = max(dot(n, -uSunDirection), 0.0);
            rgb = albedo.rgb * (uAmbient + uSunColor * sun);
        } else {
            rgb = albedo.rgb;
        }
        rgb += uEmission.rgb;
        alpha = albedo.a;
    }
    float fog = 0.0;
    if (uFogOn == 1) {
        fog = clamp((distance(vWorld, uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    }
    // Light that is added fades to nothing in the fog; surfaces fade into the horizon colour.
    rgb = uBlend == 2 ? rgb * (1.0 - fog) : mix(rgb, uFogColor, fog);
    fragColor = vec4(rgb, alpha);
}
)";

const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w);
    vec3 rgb = direction.y >= 0.0 ? mix(uHorizon, uTop, pow(direction.y, 0.55))
                                  : mix(uHorizon, uGround, pow(-direction.y, 0.35));
    fragColor = vec4(rgb, 1.0);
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

#include <engine/log/Log.h>
#include <engine/render/DebugLines.h>
#include <engine/render/GlShaders.h>
#include <engine/render/GlSpace.h>
#include <engine/render/ParticleSystem.h>
#include <engine/render/RenderSettings.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

const void* ByteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

GLuint CompileStage(GLenum stage, const char* source, const char* programName) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        throw std::runtime_error(std::string("shader ") + programName + " does not compile: " + log);
    }
    return shader;
}

GLuint LinkProgram(const char* vertex, const char* fragment, const char* programName) {
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, programName);
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment, programName);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        throw std::runtime_error(std::string("shader ") + programName + " does not link: " + log);
    }
    return program;
}

// Where texture-coordinate set `set` of a mesh reaches the mesh program (locations 4 to 8 hold the
// per-instance attributes).
GLuint UvLocation(int set) {
    return set == 0 ? 3u : static_cast<GLuint>(8 + set);
}

struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection, uvTransform, shading, blend, color, tint, emission, baseColor, amount, hitPosition,
        hasTexture, texture, cameraPosition, sunDirection, sunColor, ambient, fogOn, fogColor, fogRange, wireColor,
        wireColorSide, wireWidth;
};

// One draw's per-instance attributes (locations 4–8 of the mesh program).
struct InstanceData {
    float model[16];
    float tint[4];
};

struct LineVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

class GlRenderer final : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    void Render(const RenderTexture* screenTarget) override;
    Texture ReadPixels(const RenderTexture& texture) override;
    const char* Name() const override { return "opengl"; }

private:
    void DeletePending();
    void BindTexture(const Texture& texture);
    void PrepareRenderTexture(const RenderTexture& texture);
    void BindMesh(const Mesh& mesh);
    void DrawPass(const CameraPass& pass, const RenderTexture* screenTarget);
    void DrawSky(const CameraPass& pass);
    void ApplyMaterial(const Material& material);
    void DrawParticles(const CameraPass& pass);
    void DrawLines(const CameraPass& pass);
    void DrawOverlay(int width, int height);
    void SetBlend(Material::BlendMode mode);
    void EndFrame();

    MeshProgram _mesh{};
    GLuint _sky = 0;
    GLint _skyInverse = -1, _skyTop = -1, _skyHorizon = -1, _skyGround = -1;
    GLuint _sprite = 0;
    GLint _spriteScreen = -1, _spriteHasTexture = -1, _spriteTexture = -1;
    GLuint _line = 0;
    GLint _lineViewProjection = -1, _lineSoftDisc = -1;
    GLuint _emptyVao = 0;
    GLuint _dynamicVao = 0, _dynamicVbo = 0;
    GLuint _spriteVao = 0, _spriteVbo = 0, _spriteEbo = 0;
    GLuint _instanceVbo = 0;
    std::vector<LineVertex> _lineVertices;
    std::vector<InstanceData> _instances;
    GLsync _frameInFlight = nullptr;
};

GlRenderer::GlRenderer() {
    if (epoxy_gl_version() < 33) {
        throw std::runtime_error("version 3.3 is needed, the context has " + std::to_string(epoxy_gl_version() / 10) +
                                 "." + std::to_string(epoxy_gl_version() % 10));
    }
    GpuSlot::BeginGeneration();
    _mesh.id = LinkProgram(gl::kMeshVertex, gl::kMeshFragment, "mesh");
    auto u = [this](const char* name) { return glGetUniformLocation(_mesh.id, name); };
    _mesh.viewProjection = u("uViewProjection");
    _mesh.uvTransform = u("uUvTransform");
    _mesh.shading = u("uShading");
    _mesh.blend = u("uBlend");
    _mesh.color = u("uColor");
    _mesh.tint = u("uTint");
    _mesh.emission = u("uEmission");
    _mesh.baseColor = u("uBaseColor");
    _mesh.amount = u("uAmount");
    _mesh.hitPosition = u("uHitPosition");
    _mesh.hasTexture = u("uHasTexture");
    _mesh.texture = u("uTexture");
    _mesh.cameraPosition = u("uCameraPosition");
    _mesh.sunDirection = u("uSunDirection");
    _mesh.sunColor = u("uSunColor");
    _mesh.ambient = u("uAmbient");
    _mesh.fogOn = u("uFogOn");
    _mesh.fogColor = u("uFogColor");
    _mesh.fogRange = u("uFogRange");
    _mesh.wireColor = u("uWireColor");
    _mesh.wireColorSide = u("uWireColorSide");
    _mesh.wireWidth = u("uWireWidth");

    _sky = LinkProgram(gl::kSkyVertex, gl::kSkyFragment, "sky");
    _skyInverse = glGetUniformLocation(_sky, "uInverseViewProjection");
    _skyTop = glGetUniformLocation(_sky, "uTop");
    _skyHorizon = glGetUniformLocation(_sky, "uHorizon");
    _skyGround = glGetUniformLocation(_sky, "uGround");

    _sprite = LinkProgram(gl::kSpriteVertex, gl::kSpriteFragment, "sprite");
    _spriteScreen = glGetUniformLocation(_sprite, "uScreenSize");
    _spriteHasTexture = glGetUniformLocation(_sprite, "uHasTexture");
    _spriteTexture = glGetUniformLocation(_sprite, "uTexture");

    _line = LinkProgram(gl::kLineVertex, gl::kLineFragment, "line");
    _lineViewProjection = glGetUniformLocation(_line, "uViewProjection");
    _lineSoftDisc = glGetUniformLocation(_line, "uSoftDisc");

    glGenVertexArrays(1, &_emptyVao);
    glGenBuffers(1, &_instanceVbo);

    glGenVertexArrays(1, &_dynamicVao);
    glGenBuffers(1, &_dynamicVbo);
    glBindVertexArray(_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), ByteOffset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), ByteOffset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(LineVertex), ByteOffset(7 * sizeof(float)));

    glGenVertexArrays(1, &_spriteVao);
    glGenBuffers(1, &_spriteVbo);
    glGenBuffers(1, &_spriteEbo);
    glBindVertexArray(_spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _spriteEbo);
    using SpriteVertex = SpriteBatch::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), ByteOffset(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), ByteOffset(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), ByteOffset(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    if (_frameInFlight != nullptr) {
        glDeleteSync(_frameInFlight);
    }
    DeletePending();
    glDeleteProgram(_mesh.id);
    glDeleteProgram(_sky);
    glDeleteProgram(_sprite);
    glDeleteProgram(_line);
    GLuint arrays[] = {_emptyVao, _dynamicVao, _spriteVao};
    glDeleteVertexArrays(3, arrays);
    GLuint buffers[] = {_dynamicVbo, _spriteVbo, _spriteEbo, _instanceVbo};
    glDeleteBuffers(4, buffers);
}

void GlRenderer::DeletePending() {
    GpuSlot::Pending pending = GpuSlot::TakePending();
    auto count = [](const std::vector<std::uint32_t>& names) { return static_cast<GLsizei>(names.size()); };
    if (!pending.textures.empty()) {
        glDeleteTextures(count(pending.textures), pending.textures.data());
    }
    if (!pending.framebuffers.empty()) {
        glDeleteFramebuffers(count(pending.framebuffers), pending.framebuffers.data());
    }
    if (!pending.renderbuffers.empty()) {
        glDeleteRenderbuffers(count(pending.renderbuffers), pending.renderbuffers.data());
    }
    if (!pending.vertexArrays.empty()) {
        glDeleteVertexArrays(count(pending.vertexArrays), pending.vertexArrays.data());
    }
    if (!pending.buffers.empty()) {
        glDeleteBuffers(count(pending.buffers), pending.buffers.data());
    }
}

void GlRenderer::BindTexture(const Texture& texture) {
    GpuSlot& gpu = texture.gpu();
    gpu.Revalidate();
    if (texture.IsRenderTexture()) {
        PrepareRenderTexture(static_cast<const RenderTexture&>(texture));
        glBindTexture(GL_TEXTURE_2D, gpu.names[0]);
        return;
    }
    if (gpu.names[0] == 0) {
        glGenTextures(1, &gpu.names[0]);
    }
    glBindTexture(GL_TEXTURE_2D, gpu.names[0]);
    if (gpu.uploadedVersion != texture.version()) {
        GLint filter = texture.filterMode == Texture::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint wrap = texture.wrapMode == Texture::WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels().empty() ? nullptr : texture.pixels().data());
        gpu.uploadedVersion = texture.version();
    }
}

void GlRenderer::PrepareRenderTexture(const RenderTexture& texture) {
    GpuSlot& gpu = texture.gpu();
    gpu.Revalidate();
    if (gpu.names[0] != 0 && gpu.uploadedVersion == texture.version()) {
        return;
    }
    if (gpu.names[0] == 0) {
        glGenTextures(1, &gpu.names[0]);
        glGenFramebuffers(1, &gpu.names[1]);
        glGenRenderbuffers(1, &gpu.names[2]);
    }
    glBindTexture(GL_TEXTURE_2D, gpu.names[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, gpu.names[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, texture.width(), texture.height());
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.names[1]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.names[0], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gpu.names[2]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Render texture {0}x{1} is not usable as a draw target", texture.width(), texture.height());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    gpu.uploadedVersion = texture.version();
}

void GlRenderer::BindMesh(const Mesh& mesh) {
    GpuSlot& gpu = mesh.gpu();
    gpu.Revalidate();
    if (gpu.names[0] == 0) {
        glGenVertexArrays(1, &gpu.names[0]);
        glGenBuffers(2, &gpu.names[1]);
    }
    glBindVertexArray(gpu.names[0]);
    bool hasNormals = !mesh.normals().empty();
    bool hasColors = !mesh.colors().empty();
    const std::size_t count = mesh.vertices().size();
    // Every texture-coordinate set that holds one entry per vertex goes up: set 0 to location 3, sets
    // 1 to 3 to locations 9 to 11.
    bool hasUvs[Mesh::kMaxUvSets];
    std::size_t uvBytes = 0;
    for (int set = 0; set < Mesh::kMaxUvSets; ++set) {
        hasUvs[set] = count > 0 && mesh.uv(set).size() == count;
        uvBytes += hasUvs[set] ? count * sizeof(Vector2) : 0;
    }
    if (gpu.uploadedVersion != mesh.version()) {
        std::size_t positionBytes = count * sizeof(Vector3);
        std::size_t normalBytes = hasNormals ? positionBytes : 0;
        std::size_t colorBytes = hasColors ? count * sizeof(Color) : 0;
        glBindBuffer(GL_ARRAY_BUFFER, gpu.names[1]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positionBytes + normalBytes + colorBytes + uvBytes),
                     nullptr, GL_STATIC_DRAW);
        std::size_t offset = 0;
        auto put = [&offset](std::size_t bytes, const void* data) {
            if (bytes > 0) {
                glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
            }
            std::size_t at = offset;
            offset += bytes;
            return at;
        };
        std::size_t positionAt = put(positionBytes, mesh.vertices().data());
        std::size_t normalAt = put(normalBytes, mesh.normals().data());
        std::size_t colorAt = put(colorBytes, mesh.colors().data());
        std::size_t uvAt[Mesh::kMaxUvSets];
        for (int set = 0; set < Mesh::kMaxUvSets; ++set) {
            uvAt[set] = put(hasUvs[set] ? count * sizeof(Vector2) : 0, mesh.uv(set).data());
        }
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), ByteOffset(positionAt));
        auto optional = [](GLuint location, bool present, GLint size, GLsizei stride, std::size_t at) {
            if (present) {
                glEnableVertexAttribArray(location);
                glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, ByteOffset(at));
            } else {
                glDisableVertexAttribArray(location);
            }
        };
        optional(1, hasNormals, 3, sizeof(Vector3), normalAt);
        optional(2, hasColors, 4, sizeof(Color), colorAt);
        for (int set = 0; set < Mesh::kMaxUvSets; ++set) {
            optional(UvLocation(set), hasUvs[set], 2, sizeof(Vector2), uvAt[set]);
        }
        std::vector<std::uint32_t> indices;
        for (int subMesh = 0; subMesh < mesh.subMeshCount(); ++subMesh) {
            for (int index : mesh.GetTriangles(subMesh)) {
                indices.push_back(static_cast<std::uint32_t>(index));
            }
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.names[2]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        gpu.uploadedVersion = mesh.version();
    }
    // Missing attributes read these constants (generic attribute state is not part of the vertex array).
    if (!hasNormals) {
        glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
    }
    if (!hasColors) {
        glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (int set = 0; set < Mesh::kMaxUvSets; ++set) {
        if (!hasUvs[set]) {
            // Without edge data (set 3) the wireframe look reads the middle of a triangle: no edges.
            float missing = set == 3 ? 1.0f / 3.0f : 0.0f;
            glVertexAttrib2f(UvLocation(set), missing, missing);
        }
    }
}

void GlRenderer::SetBlend(Material::BlendMode mode) {
    switch (mode) {
    case Material::BlendMode::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case Material::BlendMode::Transparent:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    case Material::BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
}

void GlRenderer::ApplyMaterial(const Material& material) {
    SetBlend(material.blendMode);
    if (material.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    glUniform1i(_mesh.shading, static_cast<int>(material.shading));
    glUniform1i(_mesh.blend, static_cast<int>(material.blendMode));
    Color color = material.color();
    glUniform4f(_mesh.color, color.r, color.g, color.b, color.a);
    Color tint = material.HasProperty("_TintColor") ? material.GetColor("_TintColor") : Color::White();
    glUniform4f(_mesh.tint, tint.r, tint.g, tint.b, tint.a);
    Color emission = material.HasProperty("_EmissionColor") ? material.GetColor("_EmissionColor") : Color::Black();
    glUniform4f(_mesh.emission, emission.r, emission.g, emission.b, emission.a);
    Color base = material.GetColor("Base Color");
    glUniform4f(_mesh.baseColor, base.r, base.g, base.b, base.a);
    glUniform1f(_mesh.amount, material.GetFloat("_Ammount"));
    glUniform1f(_mesh.hitPosition, material.GetFloat("_Position"));
    if (material.shading == Material::Shading::Wireframe) {
        Color wire = material.GetColor(Material::kWireColor);
        Color side =
            material.HasProperty(Material::kWireColorSide) ? material.GetColor(Material::kWireColorSide) : wire;
        glUniform4f(_mesh.wireColor, wire.r, wire.g, wire.b, wire.a);
        glUniform4f(_mesh.wireColorSide, side.r, side.g, side.b, side.a);
        float width = material.GetFloat(Material::kWireWidth);
        glUniform1f(_mesh.wireWidth, width > 0.0f ? width : Material::kDefaultWireWidth);
    }
    std::shared_ptr<Texture> texture = material.mainTexture();
    glUniform1i(_mesh.hasTexture, texture != nullptr ? 1 : 0);
    if (texture != nullptr) {
        glActiveTexture(GL_TEXTURE0);
        BindTexture(*texture);
    }
    Vector2 scale = material.GetTextureScale(Material::kMainTexture);
    Vector2 offset = material.GetTextureOffset(Material::kMainTexture);
    glUniform4f(_mesh.uvTransform, scale.x, scale.y, offset.x, offset.y);
}

void GlRenderer::DrawSky(const CameraPass& pass) {
    const RenderSettings& settings = RenderSettings::Current();
    glm::mat4 rotationOnly = glm::mat4(glm::mat3(pass.view));
    glm::mat4 inverse = glm::inverse(pass.projection * rotationOnly);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(_sky);
    glUniformMatrix4fv(_skyInverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(_skyTop, settings.skyTopColor.r, settings.skyTopColor.g, settings.skyTopColor.b);
    glUniform3f(_skyHorizon, settings.skyHorizonColor.r, settings.skyHorizonColor.g, settings.skyHorizonColor.b);
    glUniform3f(_skyGround, settings.groundColor.r, settings.groundColor.g, settings.groundColor.b);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_stats.drawCalls;
}

void GlRenderer::DrawPass(const CameraPass& pass, const RenderTexture* screenTarget) {
    const Camera& camera = *pass.camera;
    const RenderTexture* target = camera.targetTexture != nullptr ? camera.targetTexture.get() : screenTarget;
    if (target != nullptr) {
        PrepareRenderTexture(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, target->gpu().names[1]);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(pass.viewport.x, pass.viewport.y, pass.viewport.width, pass.viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(pass.viewport.x, pass.viewport.y, pass.viewport.width, pass.viewport.height);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
    case Camera::ClearFlags::Sky:
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawSky(pass);
        break;
    case Camera::ClearFlags::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                     camera.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::ClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::ClearFlags::Nothing:
        break;
    }

    const RenderSettings& settings = RenderSettings::Current();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GlSpace::kFrontFacesClockwise ? GL_CW : GL_CCW);
    glCullFace(GL_BACK);
    glUseProgram(_mesh.id);
    glUniform1i(_mesh.texture, 0);
    glm::mat4 viewProjection = pass.projection * pass.view;
    glUniformMatrix4fv(_mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(_mesh.cameraPosition, pass.cameraPosition.x, pass.cameraPosition.y, pass.cameraPosition.z);
    Vector3 sun = settings.sunDirection.Normalized();
    glUniform3f(_mesh.sunDirection, sun.x, sun.y, sun.z);
    glUniform3f(_mesh.sunColor, settings.sunColor.r, settings.sunColor.g, settings.sunColor.b);
    glUniform3f(_mesh.ambient, settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b);
    glUniform1i(_mesh.fogOn, settings.fog ? 1 : 0);
    Color fogColor = camera.clearFlags == Camera::ClearFlags::Sky ? settings.skyHorizonColor : camera.backgroundColor;
    glUniform3f(_mesh.fogColor, fogColor.r, fogColor.g, fogColor.b);
    glUniform2f(_mesh.fogRange, settings.fogStartDistance, settings.fogEndDistance);

    _instances.resize(pass.items.size());
    for (std::size_t i = 0; i < pass.items.size(); ++i) {
        const DrawItem& item = pass.items[i];
        std::memcpy(_instances[i].model, glm::value_ptr(item.model), sizeof(_instances[i].model));
        const float tint[4] = {item.tint.r, item.tint.g, item.tint.b, item.tint.a};
        std::memcpy(_instances[i].tint, tint, sizeof(tint));
    }
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instances.size() * sizeof(InstanceData)), _instances.data(),
                 GL_STREAM_DRAW);

    const Material* lastMaterial = nullptr;
    const Mesh* lastMesh = nullptr;
    const std::vector<DrawItem>& items = pass.items;
    for (std::size_t first = 0; first < items.size();) {
        const DrawItem& item = items[first];
        std::size_t end = first + 1;
        while (end < items.size() && items[end].material == item.material && items[end].mesh == item.mesh &&
               items[end].subMesh == item.subMesh) {
            ++end;
        }
        if (item.material != lastMaterial) {
            ApplyMaterial(*item.material);
            lastMaterial = item.material;
            ++_stats.materialChanges;
        }
        if (item.mesh != lastMesh) {
            BindMesh(*item.mesh);
            lastMesh = item.mesh;
            ++_stats.meshChanges;
        }
        // Point the instance attributes of this mesh's vertex array at the run.
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        std::size_t base = first * sizeof(InstanceData);
        for (GLuint column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(4 + column);
            glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  ByteOffset(base + column * 4 * sizeof(float)));
            glVertexAttribDivisor(4 + column, 1);
        }
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              ByteOffset(base + offsetof(InstanceData, tint)));
        glVertexAttribDivisor(8, 1);

        std::size_t firstIndex = 0;
        for (int subMesh = 0; subMesh < item.subMesh; ++subMesh) {
            firstIndex += item.mesh->GetTriangles(subMesh).size();
        }
        auto count = static_cast<GLsizei>(item.mesh->GetTriangles(item.subMesh).size());
        auto instances = static_cast<GLsizei>(end - first);
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, ByteOffset(firstIndex * sizeof(std::uint32_t)),
                                instances);
        ++_stats.drawCalls;
        ++_stats.meshDrawCalls;
        _stats.meshDraws += static_cast<int>(instances);
        _stats.triangles += static_cast<long long>(count / 3) * instances;
        first = end;
    }
    DrawParticles(pass);
    DrawLines(pass);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawParticles(const CameraPass& pass) {
    if (pass.particleSystems.empty()) {
        return;
    }
    glm::mat3 axes = glm::transpose(glm::mat3(pass.view));
    glm::vec3 right = axes[0];
    glm::vec3 up = axes[1];
    _lineVertices.clear();
    for (const ParticleSystem* system : pass.particleSystems) {
        Color tint = system->material != nullptr ? system->material->color() : Color::White();
        for (const ParticleSystem::Particle& particle : system->particles()) {
            float life = particle.lifetime > 0.0f ? 1.0f - particle.age / particle.lifetime : 0.0f;
            Color c = particle.color * tint;
            c.a *= Mathf::Clamp01(life);
            glm::vec3 centre(particle.position.x, particle.position.y, particle.position.z);
            float half = particle.size * 0.5f;
            glm::vec3 corners[4] = {centre + (-right - up) * half, centre + (-right + up) * half,
                                    centre + (right + up) * half, centre + (right - up) * half};
            float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int index : {0, 1, 2, 0, 2, 3}) {
                const glm::vec3& p = corners[index];
                _lineVertices.push_back({p.x, p.y, p.z, c.r, c.g, c.b, c.a, uvs[index][0], uvs[index][1]});
            }
        }
    }
    glUseProgram(_line);
    glm::mat4 viewProjection = pass.projection * pass.view;
    glUniformMatrix4fv(_lineViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(_lineSoftDisc, 1);
    SetBlend(Material::BlendMode::Additive);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_lineVertices.size() * sizeof(LineVertex)),
                 _lineVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_lineVertices.size()));
    ++_stats.drawCalls;
}

void GlRenderer::DrawLines(const CameraPass& pass) {
    const auto& lines = DebugLines::Lines();
    if (lines.empty()) {
        return;
    }
    _lineVertices.clear();
    for (const DebugLines::Line& line : lines) {
        const Color& c = line.color;
        _lineVertices.push_back({line.from.x, line.from.y, line.from.z, c.r, c.g, c.b, c.a, 0, 0});
        _lineVertices.push_back({line.to.x, line.to.y, line.to.z, c.r, c.g, c.b, c.a, 0, 0});
    }
    glUseProgram(_line);
    glm::mat4 viewProjection = pass.projection * pass.view;
    glUniformMatrix4fv(_lineViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(_lineSoftDisc, 0);
    SetBlend(Material::BlendMode::Transparent);
    glBindVertexArray(_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_lineVertices.size() * sizeof(LineVertex)),
                 _lineVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(_lineVertices.size()));
    ++_stats.drawCalls;
}

void GlRenderer::DrawOverlay(int width, int height) {
    if (_overlay.batches().empty()) {
        return;
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    SetBlend(Material::BlendMode::Transparent);
    glUseProgram(_sprite);
    glUniform2f(_spriteScreen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(_spriteTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_overlay.vertices().size() * sizeof(SpriteBatch::Vertex)),
                 _overlay.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _spriteEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_overlay.indices().size() * sizeof(std::uint32_t)),
                 _overlay.indices().data(), GL_STREAM_DRAW);
    for (const SpriteBatch::Batch& batch : _overlay.batches()) {
        glUniform1i(_spriteHasTexture, batch.texture != nullptr ? 1 : 0);
        if (batch.texture != nullptr) {
            BindTexture(*batch.texture);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       ByteOffset(batch.firstIndex * sizeof(std::uint32_t)));
        ++_stats.drawCalls;
    }
}

void GlRenderer::Render(const RenderTexture* screenTarget) {
    DeletePending();
    _stats = {};
    _queue.Build();
    int width = screenTarget != nullptr ? screenTarget->width() : Screen::width();
    int height = screenTarget != nullptr ? screenTarget->height() : Screen::height();
    if (screenTarget != nullptr) {
        PrepareRenderTexture(*screenTarget);
        glBindFramebuffer(GL_FRAMEBUFFER, screenTarget->gpu().names[1]);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Screen areas no camera covers stay black.
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraPass& pass : _queue.passes()) {
        DrawPass(pass, screenTarget);
        ++_stats.passes;
    }
    if (screenTarget != nullptr) {
        glBindFramebuffer(GL_FRAMEBUFFER, screenTarget->gpu().names[1]);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    DrawOverlay(width, height);
    _overlay.Clear();
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    EndFrame();
}

void GlRenderer::EndFrame() {
    // A frame drawn into a texture ends in no swap, and without one a software driver keeps every frame's
    // commands and their copied vertex data queued: memory then climbs with the frame count. One frame may
    // still be in flight while the next is built; the one before it must have finished.
    if (_frameInFlight != nullptr) {
        glClientWaitSync(_frameInFlight, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(_frameInFlight);
    }
    _frameInFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

Texture GlRenderer::ReadPixels(const RenderTexture& texture) {
    PrepareRenderTexture(texture);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(texture.width()) * texture.height() * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, texture.gpu().names[1]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Texture pixels;
    pixels.SetPixels(texture.width(), texture.height(), std::move(rgba));
    return pixels;
}

} // namespace

std::unique_ptr<Renderer> CreateGlRenderer() {
    return std::make_unique<GlRenderer>();
}

} // namespace engine

/*
 * Draws whole frames with OpenGL: Render builds the draw queue, clears the target, runs DrawPass
 * for each camera, lays the sprite overlay on top and fences the frame. Inside a pass the order is
 * clear, opaque meshes, sky, blended meshes, particles, debug lines, because later steps blend
 * over the depth and colour that earlier ones left. Meshes and textures go up when first bound and
 * again when their version number changes, with their GL names kept in a GpuSlot. GL state carries
 * over between steps, so each step sets what it depends on. A current context is needed
 * throughout, destruction included.
 */
#include <engine/log/Log.h>
#include <engine/render/DebugLines.h>
#include <engine/render/GlPrograms.h>
#include <engine/render/GlShaders.h>
#include <engine/render/GlSpace.h>
#include <engine/render/ParticleSystem.h>
#include <engine/render/RenderSettings.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// With a buffer bound, glVertexAttribPointer and the indexed draw calls read their pointer
// argument as a byte offset into that buffer, hence the cast from a number.
const void* ByteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

// The constructor casts 0 to 3 to Material::Shading and ProgramFor indexes by the same value, so a
// new shading needs this count raised along with it.
constexpr int kShadingCount = 4;

// Slot in _litAtCorners: textured Lit is 0 + 1 = 1, textured Wireframe is 2 + 1 = 3. Any shading
// other than Wireframe lands on the Lit slots, so callers pass only those two.
int CornersIndex(Material::Shading shading, bool textured) {
    return (shading == Material::Shading::Wireframe ? 2 : 0) + (textured ? 1 : 0);
}

// One draw's per-instance attributes (the model matrix and tint slots of the mesh program).
struct InstanceData {
    // Column by column, as glm stores it; PointInstanceAttributes hands each group of four floats
    // to its own attribute slot.
    float model[16];
    float tint[4];
};

// Shared by debug lines and particle quads, which go through the same program and vertex array.
// The constructor describes this layout to GL with offsetof, so a changed field type or count must
// be matched there.
struct LineVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

// Owns the programs, vertex arrays and buffers that belong to no single mesh or texture. The
// queue, the overlay and the statistics it works on come from the Renderer base.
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
    gl::MeshProgram& ProgramFor(const Material& material, bool flatFacets);
    void UsePassUniforms(gl::MeshProgram& program, const CameraPass& pass);
    void BindTarget(const RenderTexture* target);
    void DrawPass(const CameraPass& pass, const RenderTexture* screenTarget);
    void ClearPass(const Camera& camera);
    void UploadInstances(const CameraPass& pass);
    void DrawItems(const CameraPass& pass, std::size_t begin, std::size_t end);
    void PointInstanceAttributes(std::size_t firstInstance);
    void DrawSky(const CameraPass& pass);
    void ApplyMaterial(const Material& material, gl::MeshProgram& program, const CameraPass& pass);
    void DrawParticles(const CameraPass& pass);
    void DrawLines(const CameraPass& pass);
    void DrawOverlay(int width, int height);
    void SetBlend(Material::BlendMode mode);
    void EndFrame();

    // By shading, untextured then textured.
    gl::MeshProgram _meshPrograms[kShadingCount * 2]{};
    // The lit and wireframe looks for meshes with flat facets, lit at their corners: lit untextured and
    // textured, then wireframe untextured and textured.
    gl::MeshProgram _litAtCorners[4]{};
    // The mesh program ApplyMaterial last put in use, pointing into the two arrays above. Whatever
    // puts another program in use during a pass must set it to null, or ApplyMaterial would skip
    // glUseProgram and set uniforms on the wrong program.
    const gl::MeshProgram* _activeMesh = nullptr;
    // DrawPass raises this before it draws, so the first pass is 1 and a fresh program, whose pass
    // is 0, counts as out of date.
    std::uint64_t _passSerial = 0;
    // What surfaces fade into during the current pass; DrawPass sets it before ApplyMaterial reads
    // it.
    Color _passFogColor;
    GLuint _sky = 0;
    GLint _skyInverse = -1, _skyTop = -1, _skyHorizon = -1, _skyGround = -1;
    GLuint _sprite = 0;
    GLint _spriteScreen = -1, _spriteHasTexture = -1, _spriteTexture = -1;
    // Draws both debug lines and particles; uSoftDisc switches between the two, so each user sets
    // it before drawing.
    GLuint _line = 0;
    GLint _lineViewProjection = -1, _lineSoftDisc = -1;
    // Holds no attributes. A core profile context refuses to draw without a bound vertex array,
    // even when the draw reads no vertex data.
    GLuint _emptyVao = 0;
    GLuint _dynamicVao = 0, _dynamicVbo = 0;
    GLuint _spriteVao = 0, _spriteVbo = 0, _spriteEbo = 0;
    // Refilled once per pass with one InstanceData for each draw item, in item order.
    GLuint _instanceVbo = 0;
    // Scratch space for DrawParticles and DrawLines. Each clears it before filling, which keeps
    // the capacity from earlier frames.
    std::vector<LineVertex> _lineVertices;
    std::vector<InstanceData> _instances;
    // Fence placed at the end of the latest frame; EndFrame waits on it one frame later. Null
    // until the first frame is done.
    GLsync _frameInFlight = nullptr;
};

// Links every program up front, so a shader that fails to build throws here and not in the middle
// of a frame.
GlRenderer::GlRenderer() {
    // epoxy packs the version as major times 10 plus minor: a 3.2 context gives 32, is refused,
    // and is reported as 32 / 10 = 3 and 32 % 10 = 2. The check runs before any GL object is made.
    if (epoxy_gl_version() < 33) {
        throw std::runtime_error("version 3.3 is needed, the context has " + std::to_string(epoxy_gl_version() / 10) +
                                 "." + std::to_string(epoxy_gl_version() % 10));
    }
    // Comes before any upload by this renderer; the bind methods call Revalidate on a slot before
    // they look at its names.
    GpuSlot::BeginGeneration();
    for (int shading = 0; shading < kShadingCount; ++shading) {
        for (bool textured : {false, true}) {
            // Same index formula as in ProgramFor: shading 2 with a texture sits at 2 * 2 + 1 = 5.
            // The two must change together.
            _meshPrograms[shading * 2 + (textured ? 1 : 0)] =
                gl::LinkMeshProgram(static_cast<Material::Shading>(shading), textured);
        }
    }
    // Only these two looks have a version lit at the corners; ProgramFor sends the other shadings
    // to _meshPrograms even when the facets are flat.
    for (Material::Shading shading : {Material::Shading::Lit, Material::Shading::Wireframe}) {
        for (bool textured : {false, true}) {
            _litAtCorners[CornersIndex(shading, textured)] = gl::LinkMeshProgram(shading, textured, true);
        }
    }

    _sky = gl::LinkProgram(gl::kSkyVertex, gl::kSkyFragment, "sky");
    // Locations stay fixed once a program is linked, so they are looked up once here. A name the
    // program does not use gives -1, and GL ignores writes to that.
    _skyInverse = glGetUniformLocation(_sky, "uInverseViewProjection");
    _skyTop = glGetUniformLocation(_sky, "uTop");
    _skyHorizon = glGetUniformLocation(_sky, "uHorizon");
    _skyGround = glGetUniformLocation(_sky, "uGround");

    _sprite = gl::LinkProgram(gl::kSpriteVertex, gl::kSpriteFragment, "sprite");
    _spriteScreen = glGetUniformLocation(_sprite, "uScreenSize");
    _spriteHasTexture = glGetUniformLocation(_sprite, "uHasTexture");
    _spriteTexture = glGetUniformLocation(_sprite, "uTexture");

    _line = gl::LinkProgram(gl::kLineVertex, gl::kLineFragment, "line");
    _lineViewProjection = glGetUniformLocation(_line, "uViewProjection");
    _lineSoftDisc = glGetUniformLocation(_line, "uSoftDisc");

    glGenVertexArrays(1, &_emptyVao);
    glGenBuffers(1, &_instanceVbo);

    glGenVertexArrays(1, &_dynamicVao);
    glGenBuffers(1, &_dynamicVbo);
    glBindVertexArray(_dynamicVao);
    // glVertexAttribPointer records the buffer bound at the moment of the call, so the buffer has
    // to be bound first. Later glBufferData calls refill the same buffer name, and the recorded
    // pointers stay valid.
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
    glEnableVertexAttribArray(gl::kLinePositionSlot);
    glVertexAttribPointer(gl::kLinePositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          ByteOffset(offsetof(LineVertex, x)));
    glEnableVertexAttribArray(gl::kLineColorSlot);
    glVertexAttribPointer(gl::kLineColorSlot, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          ByteOffset(offsetof(LineVertex, r)));
    glEnableVertexAttribArray(gl::kLineUvSlot);
    glVertexAttribPointer(gl::kLineUvSlot, 2, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          ByteOffset(offsetof(LineVertex, u)));

    glGenVertexArrays(1, &_spriteVao);
    glGenBuffers(1, &_spriteVbo);
    glGenBuffers(1, &_spriteEbo);
    glBindVertexArray(_spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteVbo);
    // The index buffer binding is stored in the bound vertex array, so DrawOverlay gets it back by
    // binding _spriteVao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _spriteEbo);
    using SpriteVertex = SpriteBatch::Vertex;
    glEnableVertexAttribArray(gl::kSpritePositionSlot);
    glVertexAttribPointer(gl::kSpritePositionSlot, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          ByteOffset(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(gl::kSpriteUvSlot);
    glVertexAttribPointer(gl::kSpriteUvSlot, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          ByteOffset(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(gl::kSpriteColorSlot);
    glVertexAttribPointer(gl::kSpriteColorSlot, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          ByteOffset(offsetof(SpriteVertex, color)));
    // Unbound so that a later index buffer binding or attribute change does not end up in the
    // sprite vertex array.
    glBindVertexArray(0);
}

// The context must still be current, since every name is deleted through GL here.
GlRenderer::~GlRenderer() {
    if (_frameInFlight != nullptr) {
        glDeleteSync(_frameInFlight);
    }
    // Meshes and textures released since the last Render still have names waiting in the pending
    // lists.
    DeletePending();
    for (const gl::MeshProgram& program : _meshPrograms) {
        glDeleteProgram(program.id);
    }
    for (const gl::MeshProgram& program : _litAtCorners) {
        glDeleteProgram(program.id);
    }
    glDeleteProgram(_sky);
    glDeleteProgram(_sprite);
    glDeleteProgram(_line);
    GLuint arrays[] = {_emptyVao, _dynamicVao, _spriteVao};
    glDeleteVertexArrays(3, arrays);
    GLuint buffers[] = {_dynamicVbo, _spriteVbo, _spriteEbo, _instanceVbo};
    glDeleteBuffers(4, buffers);
}

// Deletes the GL names that GpuSlot has collected, one kind at a time. Render calls it before it
// builds the queue, and the destructor once more at the end.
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

// Leaves the texture bound to the active texture unit, so callers select unit 0 first. Creates the
// GL texture on first use and uploads again only when the version has moved on.
void GlRenderer::BindTexture(const Texture& texture) {
    GpuSlot& gpu = texture.gpu();
    gpu.Revalidate();
    if (texture.IsRenderTexture()) {
        // This returns early, without binding anything, when the texture is up to date, so the
        // bind below is needed in either case.
        PrepareRenderTexture(static_cast<const RenderTexture&>(texture));
        glBindTexture(GL_TEXTURE_2D, gpu.names[0]);
        return;
    }
    if (gpu.names[0] == 0) {
        glGenTextures(1, &gpu.names[0]);
    }
    glBindTexture(GL_TEXTURE_2D, gpu.names[0]);
    // Filter and wrap modes go to GL together with the pixels, so they too take effect only when
    // the version differs from the uploaded one.
    if (gpu.uploadedVersion != texture.version()) {
        GLint filter = texture.filterMode == Texture::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint wrap = texture.wrapMode == Texture::WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        // Must be set to a filter without mipmaps: GL's default minifying filter expects them, and
        // with level 0 alone the texture would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A texture without pixels still gets storage of its size, with undefined contents.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels().empty() ? nullptr : texture.pixels().data());
        gpu.uploadedVersion = texture.version();
    }
}

// Makes sure a render texture has a colour texture (name 0), a framebuffer (name 1) and a
// depth-stencil renderbuffer (name 2) of its current size. Does nothing when the version matches;
// otherwise it keeps the names and allocates the storage anew, which drops the old picture. Both
// drawing into the texture and sampling from it come through here.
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
    // Same size as the colour texture and never sampled, so a renderbuffer is enough.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, texture.width(), texture.height());
    GLint previous = 0;
    // BindTexture can lead here in the middle of a pass, when a material samples a render texture.
    // Without putting the old framebuffer back, the rest of that pass would be drawn into this
    // texture.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.names[1]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.names[0], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gpu.names[2]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Render texture {0}x{1} is not usable as a draw target", texture.width(), texture.height());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Recorded even when the framebuffer is incomplete, so the error is logged once per version
    // and not on every use.
    gpu.uploadedVersion = texture.version();
}

// Binds the mesh's vertex array, creating and filling its buffers when the version has changed.
// Name 0 is the vertex array, name 1 the vertex buffer, name 2 the index buffer. Normals and
// colours, when present, must hold one entry per vertex, because their byte counts come from the
// vertex count.
void GlRenderer::BindMesh(const Mesh& mesh) {
    GpuSlot& gpu = mesh.gpu();
    gpu.Revalidate();
    if (gpu.names[0] == 0) {
        glGenVertexArrays(1, &gpu.names[0]);
        // Fills names 1 and 2 in one call, so the two must stay next to each other.
        glGenBuffers(2, &gpu.names[1]);
    }
    glBindVertexArray(gpu.names[0]);
    bool hasNormals = !mesh.normals().empty();
    bool hasColors = !mesh.colors().empty();
    const std::size_t count = mesh.vertices().size();
    // Every texture-coordinate set that holds one entry per vertex goes up, each to its own slot.
    bool hasUvs[Mesh::kMaxUvSets];
    std::size_t uvBytes = 0;
    for (int set = 0; set < Mesh::kMaxUvSets; ++set) {
        // A set whose length differs from the vertex count is treated as missing, which keeps the
        // upload from reading past its end.
        hasUvs[set] = count > 0 && mesh.uv(set).size() == count;
        uvBytes += hasUvs[set] ? count * sizeof(Vector2) : 0;
    }
    // The attribute pointers live in the vertex array, so for an unchanged mesh the bind above is
    // enough.
    if (gpu.uploadedVersion != mesh.version()) {
        std::size_t positionBytes = count * sizeof(Vector3);
        std::size_t normalBytes = hasNormals ? positionBytes : 0;
        std::size_t colorBytes = hasColors ? count * sizeof(Color) : 0;
        glBindBuffer(GL_ARRAY_BUFFER, gpu.names[1]);
        // One buffer holds the attributes block after block, not interleaved. With 12-byte
        // vectors, four vertices with normals and one texture-coordinate set take 48 + 48 + 32 =
        // 128 bytes: positions at 0, normals at 48, coordinates at 96.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positionBytes + normalBytes + colorBytes + uvBytes),
                     nullptr, GL_STATIC_DRAW);
        std::size_t offset = 0;
        // Appends one block and returns where it starts. An empty block uploads nothing and leaves
        // the offset alone, so its returned position is not used for a pointer.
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
        glEnableVertexAttribArray(gl::kPositionSlot);
        glVertexAttribPointer(gl::kPositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), ByteOffset(positionAt));
        auto optional = [](GLuint location, bool present, GLint size, GLsizei stride, std::size_t at) {
            if (present) {
                glEnableVertexAttribArray(location);
                glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, ByteOffset(at));
            } else {
                // An earlier version of the mesh may have had this attribute; left enabled, the
                // slot would keep reading at the old offset instead of the constant set below.
                glDisableVertexAttribArray(location);
            }
        };
        optional(gl::kNormalSlot, hasNormals, 3, sizeof(Vector3), normalAt);
        optional(gl::kColorSlot, hasColors, 4, sizeof(Color), colorAt);
        for (int set = 0; set < Mesh::kMaxUvSets; ++set) {
            optional(gl::UvSlot(set), hasUvs[set], 2, sizeof(Vector2), uvAt[set]);
        }
        // The sub-meshes' indices are joined in order. DrawItems finds a sub-mesh by adding up the
        // sizes of those before it, so this order must stay.
        std::vector<std::uint32_t> indices;
        for (int subMesh = 0; subMesh < mesh.subMeshCount(); ++subMesh) {
            for (int index : mesh.GetTriangles(subMesh)) {
                indices.push_back(static_cast<std::uint32_t>(index));
            }
        }
        // Bound while the mesh's vertex array is bound, which therefore remembers it for later
        // draws.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.names[2]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        gpu.uploadedVersion = mesh.version();
        // Worked out once per version and kept in the slot; DrawItems reads it after this bind to
        // choose the program.
        gpu.flatFacets = mesh.HasFlatFacets();
    }
    // Missing attributes read these constants (generic attribute state is not part of the vertex array).
    if (!hasNormals) {
        glVertexAttrib3f(gl::kNormalSlot, 0.0f, 1.0f, 0.0f);
    }
    if (!hasColors) {
        glVertexAttrib4f(gl::kColorSlot, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (int set = 0; set < Mesh::kMaxUvSets; ++set) {
        if (!hasUvs[set]) {
            // Without edge data (set 3) the wireframe look reads the middle of a triangle: no edges.
            float missing = set == 3 ? 1.0f / 3.0f : 0.0f;
            glVertexAttrib2f(gl::UvSlot(set), missing, missing);
        }
    }
}

// Sets blending and depth writing together: blended surfaces are tested against depth but leave
// none, so they do not hide what is drawn after them. The depth mask may be off afterwards, which
// matters to glClear.
void GlRenderer::SetBlend(Material::BlendMode mode) {
    switch (mode) {
    case Material::BlendMode::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case Material::BlendMode::Transparent:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage builds up in the target. Source alpha 0.25
        // over target alpha 0.5 gives 0.25 + 0.5 * 0.75 = 0.625; plain source-alpha weighting
        // would give 0.4375, less than the full share of both.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    case Material::BlendMode::Additive:
        glEnable(GL_BLEND);
        // Adds colour scaled by the source alpha and keeps the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
}

// Picks the program from shading, main texture and facets. The reference points into a member
// array, so its address is stable and callers compare addresses to notice a change of program.
gl::MeshProgram& GlRenderer::ProgramFor(const Material& material, bool flatFacets) {
    int textured = material.mainTexture() != nullptr ? 1 : 0;
    if (flatFacets &&
        (material.shading == Material::Shading::Lit || material.shading == Material::Shading::Wireframe)) {
        return _litAtCorners[CornersIndex(material.shading, textured != 0)];
    }
    return _meshPrograms[static_cast<int>(material.shading) * 2 + textured];
}

// Brings the program's camera, light and fog uniforms up to date, once per program and pass.
// Uniform values belong to a program, so each one needs its own update. The program must already
// be in use, since glUniform calls act on the current one.
void GlRenderer::UsePassUniforms(gl::MeshProgram& program, const CameraPass& pass) {
    if (program.pass == _passSerial) {
        return;
    }
    program.pass = _passSerial;
    const RenderSettings& settings = RenderSettings::Current();
    glm::mat4 viewProjection = pass.projection * pass.view;
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // A pixel's ray in view space has slopes x/z = (ndc.x − P[2][0]) / P[0][0] (likewise y), and ndc runs
    // from −1 to 1 across the pass's viewport: both linear in the pixel's window position.
    const glm::mat4& p = pass.projection;
    float width = static_cast<float>(pass.viewport.width);
    float height = static_cast<float>(pass.viewport.height);
    // Scale in xy and offset in zw, applied to the window position. With x 100, width 800, p[0][0]
    // 1 and p[2][0] 0, the scale is 0.0025 and the offset -0.25 - 1 = -1.25: pixel 100 gives -1
    // and pixel 900 gives 1. The viewport's width and height must not be zero.
    glUniform4f(program.fogRay, 2.0f / (width * p[0][0]), 2.0f / (height * p[1][1]),
                (-2.0f * static_cast<float>(pass.viewport.x) / width - 1.0f - p[2][0]) / p[0][0],
                (-2.0f * static_cast<float>(pass.viewport.y) / height - 1.0f - p[2][1]) / p[1][1]);
    Vector3 sun = settings.sunDirection.Normalized();
    glUniform3f(program.sunDirection, sun.x, sun.y, sun.z);
    glUniform3f(program.sunColor, settings.sunColor.r, settings.sunColor.g, settings.sunColor.b);
    glUniform3f(program.ambient, settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b);
    // Linear fog: its share is (distance − start) / (end − start), clamped; none at all without fog.
    float scale = 0.0f;
    float offset = 0.0f;
    if (settings.fog) {
        // Start 10 and end 50 give scale 0.025 and offset -0.25, so distance 30 has a share of
        // 0.75 - 0.25 = 0.5. The lower limit covers an end at or before the start: no division by
        // zero, and a nearly hard edge at the start distance.
        scale = 1.0f / std::max(settings.fogEndDistance - settings.fogStartDistance, 0.001f);
        offset = -settings.fogStartDistance * scale;
    }
    glUniform2f(program.fog, scale, offset);
}

// Sets blending, culling, program and uniforms for one material. A program keeps the uniform
// values of the material before, so each value its look depends on is written again, defaults
// included.
void GlRenderer::ApplyMaterial(const Material& material, gl::MeshProgram& program, const CameraPass& pass) {
    SetBlend(material.blendMode);
    if (material.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    if (&program != _activeMesh) {
        glUseProgram(program.id);
        _activeMesh = &program;
    }
    // Has to follow glUseProgram above, because it writes to the program in use.
    UsePassUniforms(program, pass);
    Color albedo = material.color();
    if (material.HasProperty("_TintColor")) {
        albedo = albedo * material.GetColor("_TintColor");
    }
    if (material.shading == Material::Shading::Neon) {
        albedo = albedo * material.GetColor("Base Color");
        glUniform1f(program.amount, material.GetFloat("_Ammount"));
        glUniform1f(program.hitPosition, material.GetFloat("_Position"));
    }
    glUniform4f(program.albedo, albedo.r, albedo.g, albedo.b, albedo.a);
    // Black is written when the property is missing; otherwise the emission of the previous
    // material with this program would remain.
    Color emission = material.HasProperty("_EmissionColor") ? material.GetColor("_EmissionColor") : Color::Black();
    glUniform3f(program.emission, emission.r, emission.g, emission.b);
    // Light that is added fades to nothing in the fog; surfaces fade into the horizon colour.
    Color fog = material.blendMode == Material::BlendMode::Additive ? Color::Black() : _passFogColor;
    glUniform3f(program.fogColor, fog.r, fog.g, fog.b);
    if (material.shading == Material::Shading::Wireframe) {
        Color wire = material.GetColor(Material::kWireColor);
        // Without a side colour of its own, the wire has one colour throughout.
        Color side =
            material.HasProperty(Material::kWireColorSide) ? material.GetColor(Material::kWireColorSide) : wire;
        glUniform4f(program.wireColor, wire.r, wire.g, wire.b, wire.a);
        glUniform4f(program.wireColorSide, side.r, side.g, side.b, side.a);
        float width = material.GetFloat(Material::kWireWidth);
        // A width of zero or less stands for "not set" and gives the default.
        glUniform1f(program.wireWidth, width > 0.0f ? width : Material::kDefaultWireWidth);
    }
    // The same test as in ProgramFor, so a textured program is paired with a bound texture, and an
    // untextured one skips this block.
    if (std::shared_ptr<Texture> texture = material.mainTexture()) {
        glActiveTexture(GL_TEXTURE0);
        BindTexture(*texture);
        Vector2 scale = material.GetTextureScale(Material::kMainTexture);
        Vector2 offset = material.GetTextureOffset(Material::kMainTexture);
        glUniform4f(program.uvTransform, scale.x, scale.y, offset.x, offset.y);
    }
}

// Fills the pixels that the opaque surfaces left open. It turns off culling and depth writing; the
// blended items drawn next set both again through ApplyMaterial.
void GlRenderer::DrawSky(const CameraPass& pass) {
    const RenderSettings& settings = RenderSettings::Current();
    // Cutting the view down to 3x3 drops the camera's translation, so the sky turns with the
    // camera but does not shift when it moves.
    glm::mat4 rotationOnly = glm::mat4(glm::mat3(pass.view));
    glm::mat4 inverse = glm::inverse(pass.projection * rotationOnly);
    // At the far plane behind what the opaque surfaces left: depth-tested, writing no depth.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is the far plane's own value, so a strict "less" test would reject the sky
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(_sky);
    _activeMesh = nullptr;
    glUniformMatrix4fv(_skyInverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(_skyTop, settings.skyTopColor.r, settings.skyTopColor.g, settings.skyTopColor.b);
    glUniform3f(_skyHorizon, settings.skyHorizonColor.r, settings.skyHorizonColor.g, settings.skyHorizonColor.b);
    glUniform3f(_skyGround, settings.groundColor.r, settings.groundColor.g, settings.groundColor.b);
    glBindVertexArray(_emptyVao);
    // One triangle without vertex data; the attribute-free vertex array is bound only because a
    // draw needs one.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_stats.drawCalls;
}

// Null means the context's default framebuffer. A render texture is prepared first, so its
// framebuffer exists and has the current size.
void GlRenderer::BindTarget(const RenderTexture* target) {
    if (target != nullptr) {
        PrepareRenderTexture(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, target->gpu().names[1]);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// Draws one camera's view from clear to debug lines. A camera with its own target texture draws
// there; the others share the screen target.
void GlRenderer::DrawPass(const CameraPass& pass, const RenderTexture* screenTarget) {
    const Camera& camera = *pass.camera;
    BindTarget(camera.targetTexture != nullptr ? camera.targetTexture.get() : screenTarget);
    glViewport(pass.viewport.x, pass.viewport.y, pass.viewport.width, pass.viewport.height);
    // glClear ignores the viewport but respects the scissor box. Without it, a camera covering
    // part of the target would clear all of it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(pass.viewport.x, pass.viewport.y, pass.viewport.width, pass.viewport.height);
    ClearPass(camera);
    // Makes the pass uniforms in every mesh program out of date; this must happen before the first
    // DrawItems of the pass.
    ++_passSerial;
    _activeMesh = nullptr;
    _passFogColor = camera.clearFlags == Camera::ClearFlags::Sky ? RenderSettings::Current().skyHorizonColor
                                                                 : camera.backgroundColor;
    UploadInstances(pass);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GlSpace::kFrontFacesClockwise ? GL_CW : GL_CCW);
    glCullFace(GL_BACK);
    const std::vector<DrawItem>& items = pass.items;
    // Counts the opaque items at the front: opaque, opaque, transparent gives 2. The queue has to
    // list opaque items first, since one that follows a blended item falls into the second range
    // and is drawn after the sky.
    std::size_t firstBlended = 0;
    while (firstBlended < items.size() && items[firstBlended].material->blendMode == Material::BlendMode::Opaque) {
        ++firstBlended;
    }
    DrawItems(pass, 0, firstBlended);
    if (camera.clearFlags == Camera::ClearFlags::Sky) {
        // Behind the opaque surfaces and under everything that blends.
        DrawSky(pass);
    }
    DrawItems(pass, firstBlended, items.size());
    DrawParticles(pass);
    DrawLines(pass);
    // Off again, so that Render's clear and the overlay reach the whole target.
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::ClearPass(const Camera& camera) {
    // glClear leaves depth untouched while the depth mask is off, and the blended draws of an
    // earlier pass may have left it off.
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
    // Sky clears no colour because DrawSky paints the background later; Depth keeps the colours
    // that are already in the target.
    case Camera::ClearFlags::Sky:
    case Camera::ClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::ClearFlags::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                     camera.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::ClearFlags::Nothing:
        break;
    }
}

// Copies model matrix and tint of each item into the instance buffer. Instance i belongs to item
// i, which lets DrawItems use an item's index as its first instance.
void GlRenderer::UploadInstances(const CameraPass& pass) {
    _instances.resize(pass.items.size());
    for (std::size_t i = 0; i < pass.items.size(); ++i) {
        const DrawItem& item = pass.items[i];
        std::memcpy(_instances[i].model, glm::value_ptr(item.model), sizeof(_instances[i].model));
        const float tint[4] = {item.tint.r, item.tint.g, item.tint.b, item.tint.a};
        std::memcpy(_instances[i].tint, tint, sizeof(tint));
    }
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    // Replacing the whole store, instead of writing into it, lets the driver hand out fresh memory
    // while draws of an earlier pass still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instances.size() * sizeof(InstanceData)), _instances.data(),
                 GL_STREAM_DRAW);
}

// Draws items [begin, end) of the pass, each run of items that share material, mesh and sub-mesh as
// one instanced call. The mesh is bound first: whether its facets are flat picks the lit program.
void GlRenderer::DrawItems(const CameraPass& pass, std::size_t begin, std::size_t end) {
    // These start as null on each call, so the first item binds its mesh and sets its material
    // again, whatever the sky or an earlier pass left behind.
    const Material* lastMaterial = nullptr;
    const gl::MeshProgram* lastProgram = nullptr;
    const Mesh* lastMesh = nullptr;
    const std::vector<DrawItem>& items = pass.items;
    for (std::size_t first = begin; first < end;) {
        const DrawItem& item = items[first];
        std::size_t last = first + 1;
        // Only neighbours are merged: A, A, B, A becomes three calls with 2, 1 and 1 instances.
        // The order of the queue thus decides how many draw calls there are.
        while (last < end && items[last].material == item.material && items[last].mesh == item.mesh &&
               items[last].subMesh == item.subMesh) {
            ++last;
        }
        if (item.mesh != lastMesh) {
            BindMesh(*item.mesh);
            lastMesh = item.mesh;
            ++_stats.meshChanges;
        }
        gl::MeshProgram& program = ProgramFor(*item.material, item.mesh->gpu().flatFacets);
        // The same material can need a different program when the next mesh differs in having flat
        // facets, so both are compared.
        if (item.material != lastMaterial || &program != lastProgram) {
            ApplyMaterial(*item.material, program, pass);
            lastMaterial = item.material;
            lastProgram = &program;
            ++_stats.materialChanges;
        }
        // Must come after BindMesh, since the pointers are stored in the mesh's vertex array. It
        // is repeated for each run, because the run's start changes and the array may hold offsets
        // from another pass.
        PointInstanceAttributes(first);

        std::size_t firstIndex = 0;
        // Skips the indices of the sub-meshes before this one: after sub-meshes of 6 and 3
        // indices, the third starts at index 9, byte 36.
        for (int subMesh = 0; subMesh < item.subMesh; ++subMesh) {
            firstIndex += item.mesh->GetTriangles(subMesh).size();
        }
        auto count = static_cast<GLsizei>(item.mesh->GetTriangles(item.subMesh).size());
        auto instances = static_cast<GLsizei>(last - first);
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, ByteOffset(firstIndex * sizeof(std::uint32_t)),
                                instances);
        ++_stats.drawCalls;
        ++_stats.meshDrawCalls;
        _stats.meshDraws += static_cast<int>(instances);
        // Widened before multiplying, so many instances of a large mesh do not overflow an int.
        _stats.triangles += static_cast<long long>(count / 3) * instances;
        first = last;
    }
}

// Points the bound mesh's instance slots at the instances of the run that starts at `firstInstance`.
void GlRenderer::PointInstanceAttributes(std::size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    // The run's start is put into the attribute offsets, as drawing from a base instance is not
    // part of OpenGL 3.3. At 80 bytes per instance, a run starting at instance 2 has its matrix
    // columns at 160, 176, 192 and 208 and its tint at 224.
    std::size_t base = firstInstance * sizeof(InstanceData);
    for (GLuint column = 0; column < gl::kModelColumns; ++column) {
        GLuint slot = gl::kModelSlot + column;
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              ByteOffset(base + column * 4 * sizeof(float)));
        // A divisor of 1 moves the attribute on once per instance; with the default of 0 it would
        // move with each vertex.
        glVertexAttribDivisor(slot, 1);
    }
    glEnableVertexAttribArray(gl::kInstanceTintSlot);
    glVertexAttribPointer(gl::kInstanceTintSlot, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          ByteOffset(base + offsetof(InstanceData, tint)));
    glVertexAttribDivisor(gl::kInstanceTintSlot, 1);
}

// Builds a camera-facing quad for each particle on the CPU, in world space, and draws all systems
// of the pass in one call.
void GlRenderer::DrawParticles(const CameraPass& pass) {
    if (pass.particleSystems.empty()) {
        return;
    }
    // The view's rotation is orthonormal, so its transpose is its inverse, and the columns are the
    // camera's axes in world space.
    glm::mat3 axes = glm::transpose(glm::mat3(pass.view));
    glm::vec3 right = axes[0];
    glm::vec3 up = axes[1];
    _lineVertices.clear();
    for (const ParticleSystem* system : pass.particleSystems) {
        Color tint = system->material != nullptr ? system->material->color() : Color::White();
        for (const ParticleSystem::Particle& particle : system->particles()) {
            // Share of life left: age 1 of lifetime 4 gives 0.75. A lifetime of zero or less gives
            // 0, which makes the particle invisible and avoids the division.
            float life = particle.lifetime > 0.0f ? 1.0f - particle.age / particle.lifetime : 0.0f;
            Color c = particle.color * tint;
            // Fades the particle out as it ages; the clamp covers an age beyond the lifetime,
            // where the share would be negative.
            c.a *= Mathf::Clamp01(life);
            glm::vec3 centre(particle.position.x, particle.position.y, particle.position.z);
            float half = particle.size * 0.5f;
            glm::vec3 corners[4] = {centre + (-right - up) * half, centre + (-right + up) * half,
                                    centre + (right + up) * half, centre + (right - up) * half};
            float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            // Two triangles that share the diagonal from corner 0 to corner 2, written out as six
            // vertices because this path has no index buffer.
            for (int index : {0, 1, 2, 0, 2, 3}) {
                const glm::vec3& p = corners[index];
                _lineVertices.push_back({p.x, p.y, p.z, c.r, c.g, c.b, c.a, uvs[index][0], uvs[index][1]});
            }
        }
    }
    glUseProgram(_line);
    _activeMesh = nullptr;
    glm::mat4 viewProjection = pass.projection * pass.view;
    glUniformMatrix4fv(_lineViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(_lineSoftDisc, 1);
    // Adding gives the same sum in any order, so the particles need no sorting by depth. The depth
    // test stays on, and surfaces in front still hide them.
    SetBlend(Material::BlendMode::Additive);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_lineVertices.size() * sizeof(LineVertex)),
                 _lineVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_lineVertices.size()));
    ++_stats.drawCalls;
}

// Draws the whole list of debug lines into the current pass and leaves the list as it is, so every
// camera shows them.
void GlRenderer::DrawLines(const CameraPass& pass) {
    const auto& lines = DebugLines::Lines();
    if (lines.empty()) {
        return;
    }
    _lineVertices.clear();
    for (const DebugLines::Line& line : lines) {
        const Color& c = line.color;
        // The texture coordinates are zero because the soft disc is switched off for lines.
        _lineVertices.push_back({line.from.x, line.from.y, line.from.z, c.r, c.g, c.b, c.a, 0, 0});
        _lineVertices.push_back({line.to.x, line.to.y, line.to.z, c.r, c.g, c.b, c.a, 0, 0});
    }
    glUseProgram(_line);
    _activeMesh = nullptr;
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

// Draws the collected sprites over the finished picture, in units of the target's size. Needs the
// final target bound, which Render does just before.
void GlRenderer::DrawOverlay(int width, int height) {
    if (_overlay.batches().empty()) {
        return;
    }
    // The last pass may have left the viewport at a camera's own rectangle.
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    SetBlend(Material::BlendMode::Transparent);
    // _activeMesh is not reset here: no mesh is drawn after the overlay, and DrawPass sets it to
    // null before the next one.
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
    // Without a depth test the order of the batches decides what is on top: later ones cover
    // earlier ones.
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

// Draws one frame into the given texture, or into the window when it is null. The statistics start
// from zero, so they describe this frame alone.
void GlRenderer::Render(const RenderTexture* screenTarget) {
    DeletePending();
    _stats = {};
    _queue.Build();
    int width = screenTarget != nullptr ? screenTarget->width() : Screen::width();
    int height = screenTarget != nullptr ? screenTarget->height() : Screen::height();
    BindTarget(screenTarget);
    // Screen areas no camera covers stay black.
    glViewport(0, 0, width, height);
    // The overlay of the previous frame may have switched depth writing off, and then the clear
    // below would skip the depth buffer.
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraPass& pass : _queue.passes()) {
        DrawPass(pass, screenTarget);
        ++_stats.passes;
    }
    // The last camera may have drawn into its own texture, so the frame's target is bound again
    // for the overlay.
    BindTarget(screenTarget);
    DrawOverlay(width, height);
    // The overlay lasts for one frame; sprites have to be added again for the next.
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
        // The flush bit makes sure the fence itself has been submitted, since waiting on one still
        // queued might not end.
        glClientWaitSync(_frameInFlight, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(_frameInFlight);
    }
    // Placed after all of the frame's commands, so it signals once they have all finished.
    _frameInFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

// Copies a render texture's colours into an ordinary texture. The CPU waits until the GPU has
// finished the drawing it depends on, which makes this costly within a running frame. The default
// framebuffer is bound afterwards.
Texture GlRenderer::ReadPixels(const RenderTexture& texture) {
    // A texture that was not drawn into yet gets its storage here; its contents are then
    // undefined.
    PrepareRenderTexture(texture);
    // Four bytes per pixel; the cast comes first so that the product is computed in size_t and not
    // in int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(texture.width()) * texture.height() * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, texture.gpu().names[1]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL returns the bottom row first, and the rows are passed on in that order.
    glReadPixels(0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Texture pixels;
    pixels.SetPixels(texture.width(), texture.height(), std::move(rgba));
    return pixels;
}

} // namespace

// Needs a current context; the constructor's std::runtime_error for a version below 3.3 or a
// program that fails to link reaches the caller.
std::unique_ptr<Renderer> CreateGlRenderer() {
    return std::make_unique<GlRenderer>();
}

} // namespace engine

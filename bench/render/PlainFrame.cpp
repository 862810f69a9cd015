/*
 * Replays one camera pass and its overlay as flat-coloured triangles. The constructor does the
 * preparation: it builds one shader program, uploads each distinct sub-mesh once, and stores a
 * ready matrix and colour for each draw. Draw then only sets state and issues the stored draws,
 * world first and overlay last, so it can be called repeatedly without touching the meshes or
 * materials again. The draws point into the geometry map, which therefore has to keep its entries
 * for the object's whole life. Construction, drawing and destruction all need the same OpenGL
 * context current.
 */
#include "PlainFrame.h"

#include <engine/render/GlSpace.h>
#include <engine/render/Material.h>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Location 0 is the attribute both uploads fill. The overlay supplies only x and y, and OpenGL
// sets the absent z to 0, so one program serves both.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uMvp;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

// Returns a shader the caller must delete. glCompileShader reports nothing itself, so the status
// is queried and a failure is thrown with the driver's log, cut to fit the buffer.
GLuint Compile(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        throw std::runtime_error(std::string("plain frame shader does not compile: ") + log);
    }
    return shader;
}

// With a buffer bound, OpenGL reads these pointer arguments as byte offsets into it.
const void* ByteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

} // namespace

PlainFrame::PlainFrame(const engine::CameraPass& pass, const engine::SpriteBatch& overlay, std::uint32_t framebuffer,
                       int width, int height)
    : _framebuffer(framebuffer), _width(width), _height(height) {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // Attached shaders are only marked for deletion here; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    _mvpLocation = glGetUniformLocation(_program, "uMvp");
    _colorLocation = glGetUniformLocation(_program, "uColor");

    const glm::mat4 viewProjection = pass.projection * pass.view;
    for (const engine::DrawItem& item : pass.items) {
        WorldDraw draw{};
        // Map entries do not move when others are added, so this pointer stays valid through later
        // uploads.
        draw.geometry = &Upload(*item.mesh, item.subMesh);
        // Applied right to left: model, view, then projection.
        std::memcpy(draw.mvp, glm::value_ptr(viewProjection * item.model), sizeof(draw.mvp));
        const engine::Color color = item.material->color();
        const float rgba[4] = {color.r, color.g, color.b, 1.0f};
        std::memcpy(draw.color, rgba, sizeof(rgba));
        draw.cull = !item.material->doubleSided;
        _draws.push_back(draw);
        // Counted per draw, so a sub-mesh drawn three times counts three times though it is
        // uploaded once.
        _triangles += draw.geometry->indexCount / 3;
    }
    UploadOverlay(overlay);
    // Must follow UploadOverlay, which fills the batch list.
    _drawCalls = static_cast<int>(_draws.size() + _overlayBatches.size());
}

PlainFrame::~PlainFrame() {
    auto release = [](Geometry& geometry) {
        glDeleteVertexArrays(1, &geometry.vertexArray);
        glDeleteBuffers(2, geometry.buffers);
    };
    for (auto& [key, geometry] : _geometry) {
        release(geometry);
    }
    release(_overlay);
    glDeleteProgram(_program);
}

// Keyed by mesh address and sub-mesh index; a repeated pair returns the buffers already made.
const PlainFrame::Geometry& PlainFrame::Upload(const engine::Mesh& mesh, int subMesh) {
    auto [found, added] = _geometry.try_emplace({&mesh, subMesh});
    Geometry& geometry = found->second;
    if (!added) {
        return geometry;
    }
    const std::vector<int>& triangles = mesh.GetTriangles(subMesh);
    std::vector<std::uint32_t> indices(triangles.begin(), triangles.end());
    glGenVertexArrays(1, &geometry.vertexArray);
    glGenBuffers(2, geometry.buffers);
    glBindVertexArray(geometry.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, geometry.buffers[0]);
    // The mesh's whole vertex array goes up for each sub-mesh, because the indices refer to
    // positions in that full array.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(engine::Vector3)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::Vector3), ByteOffset(0));
    // The vertex array object records this binding, so it must be made while that object is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, geometry.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // Unbound so that later index buffer bindings cannot alter this object.
    glBindVertexArray(0);
    geometry.indexCount = static_cast<int>(indices.size());
    return geometry;
}

void PlainFrame::UploadOverlay(const engine::SpriteBatch& overlay) {
    using Vertex = engine::SpriteBatch::Vertex;
    glGenVertexArrays(1, &_overlay.vertexArray);
    glGenBuffers(2, _overlay.buffers);
    glBindVertexArray(_overlay.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _overlay.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlay.vertices().size() * sizeof(Vertex)),
                 overlay.vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The stride is the full sprite vertex, which skips everything but the position.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), ByteOffset(offsetof(Vertex, position)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _overlay.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlay.indices().size() * sizeof(std::uint32_t)),
                 overlay.indices().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    for (const engine::SpriteBatch::Batch& batch : overlay.batches()) {
        // All batches share one index buffer, so each is kept as its first index and count.
        _overlayBatches.emplace_back(batch.firstIndex, batch.indexCount);
        _triangles += batch.indexCount / 3;
    }
}

// Sets the state it relies on itself, since other drawing in the context may have left it
// different.
void PlainFrame::Draw() {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _width, _height);
    // A scissor left on would also limit the clear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Depth writes must be on before glClear, or the depth buffer would keep its old contents.
    glDepthMask(GL_TRUE);
    glFrontFace(engine::GlSpace::kFrontFacesClockwise ? GL_CW : GL_CCW);
    glCullFace(GL_BACK);
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(_program);
    for (const WorldDraw& draw : _draws) {
        if (draw.cull) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glUniformMatrix4fv(_mvpLocation, 1, GL_FALSE, draw.mvp);
        glUniform4fv(_colorLocation, 1, draw.color);
        glBindVertexArray(draw.geometry->vertexArray);
        glDrawElements(GL_TRIANGLES, draw.geometry->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    // The overlay in screen pixels, origin bottom-left, over everything.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    const float w = static_cast<float>(_width);
    const float h = static_cast<float>(_height);
    // Column by column, this maps pixels to clip space: at width 1280, x = 0 gives -1, 640 gives 0
    // and 1280 gives 1.
    const float pixels[16] = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(_mvpLocation, 1, GL_FALSE, pixels);
    const float white[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    glUniform4fv(_colorLocation, 1, white);
    glBindVertexArray(_overlay.vertexArray);
    for (const auto& [first, count] : _overlayBatches) {
        // The offset is in bytes: a batch starting at index 6 begins 24 bytes in.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       ByteOffset(first * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
}

/*
 * Builds OpenGL programs from shader source. LinkProgram compiles both stages and links them;
 * LinkMeshProgram uses it for one mesh variant, then looks up the uniform locations and sets the
 * texture unit. A failed compile or link throws std::runtime_error with the driver's log. The
 * calls need a current OpenGL context.
 */
#include <engine/render/GlPrograms.h>
#include <engine/render/GlShaders.h>

#include <epoxy/gl.h>

#include <stdexcept>

namespace engine::gl {

namespace {

GLuint CompileStage(GLenum stage, const std::string& source, const std::string& programName) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error("shader " + programName + " does not compile: " + log);
    }
    return shader;
}

} // namespace

std::uint32_t LinkProgram(const std::string& vertex, const std::string& fragment, const std::string& programName) {
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, programName);
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment, programName);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so this only marks them; OpenGL frees them once the program
    // is deleted, which covers the failure path below too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error("shader " + programName + " does not link: " + log);
    }
    return program;
}

MeshProgram LinkMeshProgram(Material::Shading shading, bool textured, bool litAtCorners) {
    MeshProgram program;
    // The name only serves error messages, such as "mesh 1 textured".
    std::string name = "mesh " + std::to_string(static_cast<int>(shading)) + (textured ? " textured" : "") +
                       (litAtCorners ? " lit at corners" : "");
    program.id = LinkProgram(MeshVertexSource(shading, textured, litAtCorners),
                             MeshFragmentSource(shading, textured, litAtCorners), name);
    // A uniform the linked variant does not use gives -1, which glUniform calls ignore, so one
    // struct fits every variant.
    auto u = [&program](const char* uniform) { return glGetUniformLocation(program.id, uniform); };
    program.viewProjection = u("uViewProjection");
    program.fogRay = u("uFogRay");
    program.sunDirection = u("uSunDirection");
    program.sunColor = u("uSunColor");
    program.ambient = u("uAmbient");
    program.fog = u("uFog");
    program.albedo = u("uAlbedo");
    program.emission = u("uEmission");
    program.fogColor = u("uFogColor");
    program.uvTransform = u("uUvTransform");
    program.amount = u("uAmount");
    program.hitPosition = u("uHitPosition");
    program.wireColor = u("uWireColor");
    program.wireColorSide = u("uWireColorSide");
    program.wireWidth = u("uWireWidth");
    // glUniform1i writes to the program in use, hence the bind. The sampler's unit 0 is kept in
    // the program and need not be set for each draw.
    glUseProgram(program.id);
    glUniform1i(u("uTexture"), 0);
    // Leaves no program bound, not the one bound before, so a caller must bind its own again.
    glUseProgram(0);
    return program;
}

} // namespace engine::gl

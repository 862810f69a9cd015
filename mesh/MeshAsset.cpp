/*
 * Stores meshes as binary glTF files and reads them back, reporting bad data as a MeshAssetError
 * that names the file. On writing, AddMesh converts each mesh and passes its lists to a shared
 * BufferWriter, whose Finish must run after the last list and before WriteModel encodes the model.
 * On reading, the bytes pass a size check, a container check and the tinygltf parser before
 * ReadModel rebuilds the mesh through a ModelReader. The two directions must stay matched: both
 * mirror z and swap two triangle corners, and the extras written with a mesh tell the reader which
 * uv sets it had.
 */
#include <mesh/MeshAsset.h>

#include <tiny_gltf.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

using engine::Color;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

// Goes into the asset header of every file written here. The generator in a mesh's extras is
// separate: Write takes it from the caller, WriteScene uses this one.
constexpr const char* kGenerator = "halvane-tools";

// glTF is right-handed with the same up and right: a mirror in z takes one frame to the other.
Vector3 Mirrored(Vector3 v) {
    // Its own inverse, so writing and reading both use it. It keeps lengths, which makes it right
    // for normals as well as positions.
    return {v.x, v.y, -v.z};
}

// ---- Writing ----

// The one binary buffer of a file, cut into views of 4-byte aligned blocks.
class BufferWriter {
public:
    explicit BufferWriter(tinygltf::Model& model) : _model(model) {}

    // Appends one block of data with its own view and returns the index of the new accessor. The
    // bytes are copied, so the caller's list may go away afterwards.
    int AddAccessor(const void* data, std::size_t bytes, std::size_t count, int componentType, int type, int target,
                    std::vector<double> min = {}, std::vector<double> max = {}) {
        tinygltf::BufferView view;
        view.buffer = 0;
        // Taken before the append. Earlier blocks were padded, so this is a multiple of 4.
        view.byteOffset = _bytes.size();
        view.byteLength = bytes;
        view.target = target;
        const auto* begin = static_cast<const unsigned char*>(data);
        _bytes.insert(_bytes.end(), begin, begin + bytes);
        // Rounds the end up to the next multiple of 4: 13 bytes become 16. The view's length stays
        // at 13, so the padding belongs to no view.
        _bytes.resize((_bytes.size() + 3u) & ~std::size_t{3});
        _model.bufferViews.push_back(view);

        tinygltf::Accessor accessor;
        accessor.bufferView = static_cast<int>(_model.bufferViews.size() - 1);
        accessor.byteOffset = 0;
        accessor.componentType = componentType;
        accessor.type = type;
        accessor.count = count;
        accessor.minValues = std::move(min);
        accessor.maxValues = std::move(max);
        _model.accessors.push_back(accessor);
        return static_cast<int>(_model.accessors.size() - 1);
    }

    // Moves the collected bytes into the model as buffer 0, the index AddAccessor has already
    // written into each view. Call it once, after the last AddAccessor; before that the views name
    // a buffer the model does not have.
    void Finish() {
        tinygltf::Buffer buffer;
        buffer.data = std::move(_bytes);
        _model.buffers.push_back(std::move(buffer));
    }

private:
    tinygltf::Model& _model;
    std::vector<unsigned char> _bytes;
};

tinygltf::Value Extras(const MeshAssetInfo& info, const std::vector<int>& uvSets) {
    tinygltf::Value::Array sets;
    for (int set : uvSets) {
        // Entry n is the mesh's own set number behind TEXCOORD_n; UvSetMapping reads it back.
        sets.emplace_back(set);
    }
    tinygltf::Value::Object extras;
    extras["generator"] = tinygltf::Value(info.generator);
    extras["inputHash"] = tinygltf::Value(info.inputHash);
    // Kept as decimal text because a JSON number usually passes through a double, which is exact
    // for whole numbers only up to 2^53. InfoFrom parses it back with stoull.
    extras["seed"] = tinygltf::Value(std::to_string(info.seed));
    extras["uvSets"] = tinygltf::Value(std::move(sets));
    return tinygltf::Value(std::move(extras));
}

// Appends `mesh` as one glTF mesh (one primitive per sub-mesh sharing one set of vertex accessors).
int AddMesh(tinygltf::Model& model, BufferWriter& buffer, const Mesh& mesh, const std::string& name,
            const MeshAssetInfo& info) {
    const std::size_t count = mesh.vertices().size();
    std::vector<Vector3> positions;
    positions.reserve(count);
    std::vector<double> min(3, 0.0);
    std::vector<double> max(3, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        Vector3 p = Mirrored(mesh.vertices()[i]);
        positions.push_back(p);
        const float axes[3] = {p.x, p.y, p.z};
        for (std::size_t a = 0; a < 3; ++a) {
            // The first vertex replaces the zeros, which would otherwise count as a point. Depths
            // 5 and 8 are stored as -5 and -8, giving min -8 and max -5; the bounds must describe
            // the mirrored values, not the mesh's own.
            min[a] = i == 0 ? axes[a] : std::min(min[a], static_cast<double>(axes[a]));
            max[a] = i == 0 ? axes[a] : std::max(max[a], static_cast<double>(axes[a]));
        }
    }
    std::map<std::string, int> attributes;
    // glTF requires min and max on POSITION, so this is the one accessor that gets them. The block
    // is copied straight from memory, which relies on Vector3 being three packed floats.
    attributes["POSITION"] =
        buffer.AddAccessor(positions.data(), count * sizeof(Vector3), count, TINYGLTF_COMPONENT_TYPE_FLOAT,
                           TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER, std::move(min), std::move(max));
    // An optional list is stored only when it has one entry per vertex; otherwise the attribute is
    // left out.
    if (mesh.normals().size() == count && count > 0) {
        std::vector<Vector3> normals;
        normals.reserve(count);
        for (const Vector3& n : mesh.normals()) {
            normals.push_back(Mirrored(n));
        }
        attributes["NORMAL"] =
            buffer.AddAccessor(normals.data(), count * sizeof(Vector3), count, TINYGLTF_COMPONENT_TYPE_FLOAT,
                               TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    // Colours have no direction, so they go out unmirrored, straight from the mesh's own memory.
    if (mesh.colors().size() == count && count > 0) {
        attributes["COLOR_0"] =
            buffer.AddAccessor(mesh.colors().data(), count * sizeof(Color), count, TINYGLTF_COMPONENT_TYPE_FLOAT,
                               TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    std::vector<int> uvSets;
    // Empty sets are skipped and the rest numbered without gaps, since the reader stops at the
    // first missing number. With sets 0 and 2 filled, they become TEXCOORD_0 and TEXCOORD_1 and
    // uvSets holds 0, 2.
    for (int set = 0; set < Mesh::kMaxUvSets; ++set) {
        if (mesh.uv(set).size() != count || count == 0) {
            continue;
        }
        attributes["TEXCOORD_" + std::to_string(uvSets.size())] =
            buffer.AddAccessor(mesh.uv(set).data(), count * sizeof(Vector2), count, TINYGLTF_COMPONENT_TYPE_FLOAT,
                               TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
        uvSets.push_back(set);
    }

    tinygltf::Mesh out;
    out.name = name;
    // Primitives keep the order of the sub-meshes; ReadModel turns primitive p back into sub-mesh
    // p, so materials assigned by sub-mesh still match.
    for (int subMesh = 0; subMesh < mesh.subMeshCount(); ++subMesh) {
        const std::vector<int>& triangles = mesh.GetTriangles(subMesh);
        std::vector<std::uint32_t> indices;
        indices.reserve(triangles.size());
        // Stops before an incomplete triple: 7 indices give two triangles and the last index is
        // dropped.
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            // The mirror turns every facet inside out; swapping two corners turns it back.
            indices.push_back(static_cast<std::uint32_t>(triangles[t]));
            indices.push_back(static_cast<std::uint32_t>(triangles[t + 2]));
            indices.push_back(static_cast<std::uint32_t>(triangles[t + 1]));
        }
        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        // Each primitive names the same accessors, so the vertices are stored once. ReadModel
        // refuses a file where they differ.
        primitive.attributes = attributes;
        primitive.indices = buffer.AddAccessor(indices.data(), indices.size() * sizeof(std::uint32_t), indices.size(),
                                               TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                                               TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        out.primitives.push_back(std::move(primitive));
    }
    // The extras sit on the mesh, not on the node or the asset, and ReadModel looks for them
    // there.
    out.extras = Extras(info, uvSets);
    model.meshes.push_back(std::move(out));
    return static_cast<int>(model.meshes.size() - 1);
}

// Encodes the whole model in memory first, then writes a temporary file and renames it over the
// target. A failure in any step before the rename leaves an existing target as it was.
void WriteModel(const fs::path& file, tinygltf::Model& model) {
    model.asset.version = "2.0";
    model.asset.generator = kGenerator;
    std::ostringstream bytes;
    tinygltf::TinyGLTF writer;
    // The two flags turn pretty printing off and the binary container on.
    if (!writer.WriteGltfSceneToStream(&model, bytes, false, true)) {
        throw MeshAssetError(file.string() + ": the glTF data could not be encoded");
    }
    const std::string data = bytes.str();

    std::error_code error;
    // A bare file name has no parent, and create_directories would fail on an empty path.
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), error);
        if (error) {
            throw MeshAssetError(file.string() + ": cannot make its folder: " + error.message());
        }
    }
    // Beside the target, so that the rename stays on one file system and replaces the file in one step.
    fs::path temporary = file;
    // The process id keeps two processes that write the same target apart: "a.glb" is first
    // written as "a.glb.tmp-412" by process 412.
    temporary += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Pushes buffered bytes out now, so that a full disk shows in the test below instead of
        // going unnoticed in the destructor. The enclosing block closes the stream before the
        // rename.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, error);
            throw MeshAssetError(file.string() + ": cannot be written");
        }
    }
    fs::rename(temporary, file, error);
    if (error) {
        // A second error code, so that removing the temporary file does not overwrite the rename's
        // error before it is reported.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw MeshAssetError(file.string() + ": cannot be replaced: " + error.message());
    }
}

// ---- Reading ----

[[noreturn]] void Fail(const fs::path& file, const std::string& problem) {
    // Being noreturn, it can end a branch that yields no value, such as the default case in
    // Indices.
    throw MeshAssetError(file.string() + ": " + problem);
}

std::vector<unsigned char> ReadBytes(const fs::path& file) {
    std::error_code error;
    // With an error code this is false for a missing file, a folder and a path that cannot be
    // examined, so all three get the same message.
    if (!fs::is_regular_file(file, error)) {
        Fail(file, "no such mesh file");
    }
    std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        Fail(file, "cannot be read: " + error.message());
    }
    // Checked before the allocation, so an oversized file costs no memory.
    if (size > MeshAsset::kMaxFileBytes) {
        Fail(file, "is " + std::to_string(size) + " bytes, more than a mesh file may hold");
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a file that got shorter after its size was taken. An empty file passes here and is
    // refused by CheckContainer as too short.
    if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        Fail(file, "cannot be read");
    }
    return bytes;
}

// Built byte by byte, so it depends neither on alignment nor on the machine's byte order: 2C 01 00
// 00 gives 44 + 256 = 300. The caller must make sure that four bytes are there.
std::uint32_t LittleEndian32(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8u |
           static_cast<std::uint32_t>(at[2]) << 16u | static_cast<std::uint32_t>(at[3]) << 24u;
}

// The container's framing, checked before the glTF parser sees the bytes.
void CheckContainer(const fs::path& file, const std::vector<unsigned char>& bytes) {
    // The file header is signature, version and total length, 4 bytes each. Every chunk then
    // starts with its data length and its type, again 4 bytes each, so the smallest accepted file
    // has 20 bytes.
    constexpr std::size_t kHeader = 12;
    constexpr std::size_t kChunkHeader = 8;
    if (bytes.size() < kHeader + kChunkHeader) {
        Fail(file, "is too short for a binary glTF file (" + std::to_string(bytes.size()) + " bytes)");
    }
    if (std::memcmp(bytes.data(), "glTF", 4) != 0) {
        Fail(file, "is not a binary glTF file (no \"glTF\" signature)");
    }
    if (std::uint32_t version = LittleEndian32(bytes.data() + 4); version != 2) {
        Fail(file, "has glTF container version " + std::to_string(version) + ", not 2");
    }
    // Must match exactly: trailing bytes are refused just like missing ones.
    if (std::uint32_t length = LittleEndian32(bytes.data() + 8); length != bytes.size()) {
        Fail(file, "says it is " + std::to_string(length) + " bytes long but is " + std::to_string(bytes.size()) +
                       " (truncated or padded)");
    }
    std::size_t at = kHeader;
    while (at < bytes.size()) {
        if (bytes.size() - at < kChunkHeader) {
            Fail(file, "ends inside a chunk header at byte " + std::to_string(at));
        }
        std::size_t length = LittleEndian32(bytes.data() + at);
        // Compares by subtraction, which the check above keeps from dropping below zero; adding to
        // the offset could overflow where size_t has 32 bits. In a 100-byte file the chunk at byte
        // 12 may hold at most 100 - 12 - 8 = 80 bytes.
        if (length > bytes.size() - at - kChunkHeader) {
            Fail(file, "has a chunk at byte " + std::to_string(at) + " running past the end of the file");
        }
        // Only the first chunk's type is tested; later chunks are checked for length alone.
        if (at == kHeader && LittleEndian32(bytes.data() + at + 4) != 0x4E4F534Au) {
            Fail(file, "does not start with its JSON chunk");
        }
        // Moves on by at least 8 bytes and never past the end, so the loop finishes even on chunks
        // of length 0.
        at += kChunkHeader + length;
    }
}

// Baked files carry no pictures and no outside files; anything of the kind is refused or ignored.
bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Success without storing any pixels: a file that carries a picture still loads, and the
    // picture is dropped.
    return true;
}
// No path is ever found, so a reference to an outside file cannot be resolved.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string SamePath(const std::string& path, void*) {
    return path;
}
bool NoFileRead(std::vector<unsigned char>*, std::string* error, const std::string& path, void*) {
    if (error != nullptr) {
        *error += "refers to an outside file \"" + path + "\"; baked meshes keep their data inside";
    }
    return false;
}
// Fills the write slot of the callbacks that Read installs. WriteModel uses a TinyGLTF object of
// its own without them.
bool NoFileWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Copies accessor data out of a parsed model, checking everything the file claims on the way.
// Floats and Indices follow one pattern: look the accessor up, check its type, let Elements check
// the bounds and set _stride, then copy entry by entry. File and model are held by reference and
// must outlive the reader.
class ModelReader {
public:
    ModelReader(const fs::path& file, const tinygltf::Model& model) : _file(file), _model(model) {}

    // The floats of an accessor of `components` floats per element, `count` elements expected (or
    // any count when expected is SIZE_MAX).
    template <std::size_t Components>
    std::vector<std::array<float, Components>> Floats(int accessorIndex, const std::string& what,
                                                      std::size_t expected) const {
        const tinygltf::Accessor& accessor = Accessor(accessorIndex, what);
        const int type = Components == 2   ? TINYGLTF_TYPE_VEC2
                         : Components == 3 ? TINYGLTF_TYPE_VEC3
                                           : TINYGLTF_TYPE_VEC4;
        if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || accessor.type != type) {
            Fail(_file, what + " is not " + std::to_string(Components) + " floats per vertex");
        }
        // Only the positions are read with any count; their number is then what the other vertex
        // lists must match.
        if (expected != std::numeric_limits<std::size_t>::max() && accessor.count != expected) {
            Fail(_file, what + " has " + std::to_string(accessor.count) + " entries for " + std::to_string(expected) +
                            " vertices");
        }
        const unsigned char* data = Elements(accessor, Components * sizeof(float), what);
        // Allocated after Elements has accepted the count, so a huge count in a small file is
        // refused before it can claim memory.
        std::vector<std::array<float, Components>> values(accessor.count);
        for (std::size_t i = 0; i < accessor.count; ++i) {
            // Copied as bytes because the offsets come from the file and need not be aligned for a
            // float.
            std::memcpy(values[i].data(), data + i * _stride, Components * sizeof(float));
            for (float v : values[i]) {
                // One NaN or infinity would spread into whatever is computed from the vertices, so
                // the file is refused here.
                if (!std::isfinite(v)) {
                    Fail(_file, what + " entry " + std::to_string(i) + " is not a finite number");
                }
            }
        }
        return values;
    }

    // Accepts the three index widths glTF allows and widens them all to int. Every index is
    // checked against the vertex count, so the returned list can be used on the vertices directly.
    std::vector<int> Indices(int accessorIndex, const std::string& what, std::size_t vertexCount) const {
        const tinygltf::Accessor& accessor = Accessor(accessorIndex, what);
        std::size_t size = 0;
        switch (accessor.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            size = 1;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            size = 2;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            size = 4;
            break;
        default:
            Fail(_file, what + " are not unsigned whole numbers");
        }
        if (accessor.type != TINYGLTF_TYPE_SCALAR) {
            Fail(_file, what + " are not single numbers");
        }
        if (accessor.count % 3 != 0) {
            Fail(_file, what + " hold " + std::to_string(accessor.count) + " entries, not whole triangles");
        }
        const unsigned char* data = Elements(accessor, size, what);
        std::vector<int> indices(accessor.count);
        for (std::size_t i = 0; i < accessor.count; ++i) {
            const unsigned char* at = data + i * _stride;
            // Two bytes are joined low byte first: 34 12 gives 0x1234.
            std::uint32_t index = size == 1   ? at[0]
                                  : size == 2 ? static_cast<std::uint32_t>(at[0] | at[1] << 8u)
                                              : LittleEndian32(at);
            // ReadModel limits the vertex count to the largest int, so an index that passes here
            // also fits the cast below.
            if (index >= vertexCount) {
                Fail(_file, what + " entry " + std::to_string(i) + " is vertex " + std::to_string(index) + " of only " +
                                std::to_string(vertexCount));
            }
            indices[i] = static_cast<int>(index);
        }
        return indices;
    }

private:
    const tinygltf::Accessor& Accessor(int index, const std::string& what) const {
        // Indices come straight from the file; a negative one is how tinygltf marks a reference
        // that is not set.
        if (index < 0 || static_cast<std::size_t>(index) >= _model.accessors.size()) {
            Fail(_file, what + " name accessor " + std::to_string(index) + ", which does not exist");
        }
        const tinygltf::Accessor& accessor = _model.accessors[static_cast<std::size_t>(index)];
        if (accessor.sparse.isSparse) {
            Fail(_file, what + " use a sparse accessor, which baked meshes do not");
        }
        return accessor;
    }

    // The first element of the accessor's data, after checking that every element lies inside its
    // view and the view inside its buffer. Sets _stride.
    const unsigned char* Elements(const tinygltf::Accessor& accessor, std::size_t elementSize,
                                  const std::string& what) const {
        if (accessor.bufferView < 0 || static_cast<std::size_t>(accessor.bufferView) >= _model.bufferViews.size()) {
            Fail(_file, what + " have no valid buffer view");
        }
        const tinygltf::BufferView& view = _model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= _model.buffers.size()) {
            Fail(_file, what + " lie in a buffer that does not exist");
        }
        const std::vector<unsigned char>& buffer = _model.buffers[static_cast<std::size_t>(view.buffer)].data;
        // The offset is compared first, so the subtraction cannot wrap; the sum of offset and
        // length could.
        if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
            Fail(_file, what + " lie in a buffer view that runs past the end of its buffer");
        }
        // A stride of 0 means tightly packed entries. A larger one belongs to interleaved data,
        // for example 12-byte positions at every 32nd byte.
        _stride = view.byteStride != 0 ? view.byteStride : elementSize;
        if (_stride < elementSize) {
            Fail(_file, what + " have a stride smaller than one entry");
        }
        if (accessor.count > 0) {
            const std::size_t room = view.byteLength;
            // Tests the last entry without multiplying count by stride, which could overflow. With
            // 48 bytes of room, offset 4, 12-byte entries and stride 16, (48 - 4 - 12) / 16 = 2,
            // so 3 entries fit: the last starts at 36 and ends at 48.
            if (accessor.byteOffset > room || elementSize > room - accessor.byteOffset ||
                accessor.count - 1 > (room - accessor.byteOffset - elementSize) / _stride) {
                Fail(_file,
                     what + " run past the end of their buffer view (" + std::to_string(accessor.count) + " entries)");
            }
        }
        return buffer.data() + view.byteOffset + accessor.byteOffset;
    }

    const fs::path& _file;
    const tinygltf::Model& _model;
    // The distance between entries for the accessor last passed to Elements; the next call
    // replaces it, so finish copying one list before starting another. Mutable because the reading
    // methods are const.
    mutable std::size_t _stride = 0;
};

// Which game set each TEXCOORD_n is: the extras' list, else n itself.
std::vector<int> UvSetMapping(const fs::path& file, const tinygltf::Value& extras, std::size_t texcoordCount) {
    std::vector<int> sets;
    if (extras.IsObject() && extras.Has("uvSets")) {
        const tinygltf::Value& list = extras.Get("uvSets");
        // The list must cover each TEXCOORD exactly; a shorter or longer one would leave the
        // mapping open.
        if (!list.IsArray() || list.ArrayLen() != texcoordCount) {
            Fail(file, "extras \"uvSets\" does not list one set per TEXCOORD attribute");
        }
        for (std::size_t i = 0; i < texcoordCount; ++i) {
            const tinygltf::Value& entry = list.Get(static_cast<int>(i));
            int set = entry.IsInt() ? entry.GetNumberAsInt() : -1;
            // An entry that is not an integer has become -1 and fails here too. Duplicates are
            // refused because two attributes would then be stored in the same set.
            if (set < 0 || set >= Mesh::kMaxUvSets || std::find(sets.begin(), sets.end(), set) != sets.end()) {
                Fail(file, "extras \"uvSets\" entry " + std::to_string(i) + " is not a distinct set 0 to 3");
            }
            sets.push_back(set);
        }
        return sets;
    }
    // Without a list the numbers map to themselves, so their count alone must stay within the
    // mesh's limit.
    if (texcoordCount > static_cast<std::size_t>(Mesh::kMaxUvSets)) {
        Fail(file, "has more texture-coordinate sets than a mesh holds");
    }
    for (std::size_t i = 0; i < texcoordCount; ++i) {
        sets.push_back(static_cast<int>(i));
    }
    return sets;
}

// Missing extras or keys are not an error: texts stay empty and the seed keeps its default. A key
// that is present with the wrong type is refused.
MeshAssetInfo InfoFrom(const fs::path& file, const tinygltf::Value& extras) {
    MeshAssetInfo info;
    if (!extras.IsObject()) {
        return info;
    }
    auto text = [&](const char* key) -> std::string {
        if (!extras.Has(key)) {
            return {};
        }
        const tinygltf::Value& value = extras.Get(key);
        if (!value.IsString()) {
            Fail(file, std::string("extras \"") + key + "\" is not a string");
        }
        return value.Get<std::string>();
    };
    info.generator = text("generator");
    info.inputHash = text("inputHash");
    const std::string seed = text("seed");
    if (!seed.empty()) {
        std::size_t used = 0;
        try {
            // stoull stops at the first character that is no digit and reports how many it used:
            // "12x" gives 2 of 3 and is refused below. It also accepts a leading minus and wraps
            // the value round, hence the separate test for '-'.
            info.seed = std::stoull(seed, &used);
        } catch (const std::exception&) {
            // The seed is not empty here, so 0 never equals its size and a text that made stoull
            // throw is refused too.
            used = 0;
        }
        if (used != seed.size() || seed.front() == '-') {
            Fail(file, "extras \"seed\" is not a whole number: \"" + seed + "\"");
        }
    }
    return info;
}

// Rebuilds a Mesh from the first mesh of the model. Nodes, scenes and further meshes are not
// looked at, so a file from WriteScene gives back only its first stored object.
MeshAsset ReadModel(const fs::path& file, const tinygltf::Model& model) {
    if (model.meshes.empty()) {
        Fail(file, "holds no mesh");
    }
    const tinygltf::Mesh& source = model.meshes.front();
    if (source.primitives.empty()) {
        Fail(file, "its mesh has no primitives");
    }
    const std::map<std::string, int>& attributes = source.primitives.front().attributes;
    for (std::size_t p = 0; p < source.primitives.size(); ++p) {
        const tinygltf::Primitive& primitive = source.primitives[p];
        // glTF's default mode is triangles, so an unset mode, -1, passes as well.
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) {
            Fail(file, "primitive " + std::to_string(p) + " is not a triangle list");
        }
        // A Mesh has one vertex list for all its sub-meshes, so primitives with different
        // attributes could not be joined without renumbering their indices.
        if (primitive.attributes != attributes) {
            Fail(file, "primitive " + std::to_string(p) + " does not share the vertex lists of primitive 0");
        }
        if (primitive.indices < 0) {
            Fail(file, "primitive " + std::to_string(p) + " has no index list");
        }
    }
    auto attribute = [&attributes](const std::string& name) {
        auto found = attributes.find(name);
        return found != attributes.end() ? found->second : -1;
    };
    if (attribute("POSITION") < 0) {
        Fail(file, "its mesh has no POSITION attribute");
    }

    ModelReader reader(file, model);
    constexpr std::size_t kAnyCount = std::numeric_limits<std::size_t>::max();
    auto positions = reader.Floats<3>(attribute("POSITION"), "positions", kAnyCount);
    // Indices are stored as int, so vertices beyond that range could not be named.
    if (positions.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        Fail(file, "has more vertices than a mesh holds");
    }
    const std::size_t count = positions.size();
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> vertices;
    vertices.reserve(count);
    for (const auto& p : positions) {
        vertices.push_back(Mirrored({p[0], p[1], p[2]}));
    }
    mesh->SetVertices(std::move(vertices));
    // Normals and colours are optional: a missing attribute leaves that list of the mesh unset,
    // while one that is present needs an entry for every vertex.
    if (int normals = attribute("NORMAL"); normals >= 0) {
        std::vector<Vector3> converted;
        converted.reserve(count);
        for (const auto& n : reader.Floats<3>(normals, "normals", count)) {
            converted.push_back(Mirrored({n[0], n[1], n[2]}));
        }
        mesh->SetNormals(std::move(converted));
    }
    if (int colors = attribute("COLOR_0"); colors >= 0) {
        std::vector<Color> converted;
        converted.reserve(count);
        for (const auto& c : reader.Floats<4>(colors, "colours", count)) {
            converted.push_back({c[0], c[1], c[2], c[3]});
        }
        mesh->SetColors(std::move(converted));
    }
    std::size_t texcoords = 0;
    // Counts up to the first gap: with TEXCOORD_0 and TEXCOORD_2 but no TEXCOORD_1, only the first
    // is read.
    while (attribute("TEXCOORD_" + std::to_string(texcoords)) >= 0) {
        ++texcoords;
    }
    const std::vector<int> sets = UvSetMapping(file, source.extras, texcoords);
    for (std::size_t n = 0; n < texcoords; ++n) {
        const std::string name = "TEXCOORD_" + std::to_string(n);
        std::vector<Vector2> uvs;
        uvs.reserve(count);
        for (const auto& uv : reader.Floats<2>(attribute(name), name, count)) {
            uvs.push_back({uv[0], uv[1]});
        }
        // sets[n] undoes the renumbering done on writing: for uvSets 0, 2 the second attribute
        // returns to set 2.
        mesh->SetUVs(sets[n], std::move(uvs));
    }
    // Set before the loop, which then fills the sub-meshes by number.
    mesh->SetSubMeshCount(static_cast<int>(source.primitives.size()));
    for (std::size_t p = 0; p < source.primitives.size(); ++p) {
        std::vector<int> indices =
            reader.Indices(source.primitives[p].indices, "primitive " + std::to_string(p) + "'s indices", count);
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            // The same swap as on writing, which cancels it: 0 1 2 is stored as 0 2 1 and comes
            // back as 0 1 2.
            std::swap(indices[t + 1], indices[t + 2]);
        }
        mesh->SetTriangles(std::move(indices), static_cast<int>(p));
    }
    return {mesh, InfoFrom(file, source.extras)};
}

} // namespace

// Stores one mesh as a file with a single node and scene, both mesh and node named after the file
// without its extension. Unlike WriteScene, it throws on a mesh it cannot store.
void MeshAsset::Write(const fs::path& file, const Mesh& mesh, const MeshAssetInfo& info) {
    // glTF has no empty accessors: a mesh without triangles has nothing to store.
    if (mesh.vertexCount() == 0 || mesh.triangles().empty()) {
        throw MeshAssetError(file.string() + ": the mesh has no triangles to store");
    }
    if (!mesh.IsValid()) {
        throw MeshAssetError(file.string() + ": the mesh's indices or attribute lists do not fit its vertices");
    }
    tinygltf::Model model;
    BufferWriter buffer(model);
    const std::string name = file.stem().string();
    const int meshIndex = AddMesh(model, buffer, mesh, name, info);
    buffer.Finish();
    tinygltf::Node node;
    node.name = name;
    node.mesh = meshIndex;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    // The only node, so its index is 0.
    scene.nodes.push_back(0);
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    WriteModel(file, model);
}

// Stores several meshes in one file, one node each, all sharing a single buffer. The nodes get no
// transform, so each mesh appears at the coordinates its vertices hold. A mesh listed twice is
// stored twice.
void MeshAsset::WriteScene(const fs::path& file, const std::vector<MeshAssetNode>& nodes) {
    tinygltf::Model model;
    BufferWriter buffer(model);
    tinygltf::Scene scene;
    for (const MeshAssetNode& object : nodes) {
        // Objects that cannot be stored are skipped without an error, so one empty object does not
        // stop the export. The null test must come first, as the others use the mesh.
        if (object.mesh == nullptr || object.mesh->vertexCount() == 0 || object.mesh->triangles().empty() ||
            !object.mesh->IsValid()) {
            continue;
        }
        tinygltf::Node node;
        node.name = object.name;
        node.mesh = AddMesh(model, buffer, *object.mesh, object.name, MeshAssetInfo{0, {}, kGenerator});
        model.nodes.push_back(node);
        // Uses the node list's size, not the loop position, since skipped objects get no node.
        scene.nodes.push_back(static_cast<int>(model.nodes.size() - 1));
    }
    buffer.Finish();
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    WriteModel(file, model);
}

MeshAsset MeshAsset::Read(const fs::path& file) {
    std::vector<unsigned char> bytes = ReadBytes(file);
    // Runs before the parser, so damaged framing is reported with its byte position.
    CheckContainer(file, bytes);

    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(IgnoreImage, nullptr);
    // Replaces the parser's file access, which keeps the load to the bytes already in memory.
    loader.SetFsCallbacks({NoFileExists, SamePath, NoFileRead, NoFileWrite, nullptr});
    tinygltf::Model model;
    std::string error;
    std::string warning;
    bool loaded = false;
    try {
        // The cast loses nothing: CheckContainer has matched the size against a 32-bit length
        // field.
        loaded = loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                             static_cast<unsigned int>(bytes.size()), "");
    } catch (const std::exception& thrown) {
        // loaded is still false here, so an exception ends in the same report as an ordinary parse
        // error.
        error = thrown.what();
    }
    if (!loaded) {
        // The parser may gather several lines of errors; they are joined so that the message stays
        // on one line.
        std::replace(error.begin(), error.end(), '\n', ' ');
        while (!error.empty() && error.back() == ' ') {
            error.pop_back();
        }
        Fail(file, "is not a valid glTF file: " + (error.empty() ? std::string("unreadable") : error));
    }
    return ReadModel(file, model);
}

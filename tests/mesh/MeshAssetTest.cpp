/*
 * Checks that a mesh written to a binary glTF file comes back the same, that the file itself is
 * right-handed, and that bad meshes and bad files are refused with MeshAssetError. BakedLike
 * supplies the mesh and kInfo the bake record; MeshAsset::Write stores both, and either
 * MeshAsset::Read or plain tinygltf loads them, so the writer is also tested apart from the
 * reader. For damaged input, Bytes fetches a good file, the test alters it and Put stores the
 * result for Read, while Hostile alters the parsed model instead. The fixture's folder does not
 * exist when a test starts.
 */
#include <engine/render/Mesh.h>
#include <mesh/MeshAsset.h>

#include <gtest/gtest.h>
#include <tiny_gltf.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Two sub-meshes, normals, colours and the first and fourth uv sets: everything a bake can hold.
engine::Mesh BakedLike() {
    engine::Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 0, 2}, {1, 0, 2}, {3, 1, -1}, {3, 2, -1}, {4, 2, -1.5f}});
    mesh.SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, -1}, {0.1f, 0, -0.99f}});
    mesh.SetColors(
        {Color::White(), Color::White(), Color{1, 0, 0, 1}, Color{0, 1, 0, 0.5f}, Color::White(), Color::White()});
    mesh.SetUVs(0, {{-10, 0}, {-10, 2}, {10, 2}, {0, 5}, {1, 5}, {1, 6}});
    mesh.SetUVs(3, {{1, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 1}, {0, 0}});
    mesh.SetTriangles({0, 1, 2}, 0);
    // The second triangle is the first with its corners reversed, so a round trip that reordered
    // corners or merged doubles would fail the comparison of index lists.
    mesh.SetTriangles({3, 4, 5, 5, 4, 3}, 1);
    return mesh;
}

// The seed is 2^64 - 59, which a double cannot hold: it would round to 2^64. It survives only if
// it is stored as text or as a full 64-bit integer.
const MeshAssetInfo kInfo{18446744073709551557ull, "9f2c0a", "MeshGeneratorTrianglesOnly"};

// A file that cannot be opened gives an empty string, not an error.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed before the function returns and a Read
// straight after sees all the bytes. It does not create folders; callers make them first.
void Put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class MeshAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folder.
        // Removing it first clears what an aborted run with the same id may have left.
        folder = fs::path(::testing::TempDir()) / ("halvane_mesh_asset_" + std::to_string(::getpid()));
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(MeshAssetTest, WriteThenReadGivesTheSameMeshAndRecordsTheBake) {
    const engine::Mesh mesh = BakedLike();
    // The folder beside the track is made on first write.
    const fs::path file = folder / "Tracks" / "harbour" / "Body.glb";
    MeshAsset::Write(file, mesh, kInfo);
    MeshAsset read = MeshAsset::Read(file);
    ASSERT_NE(read.mesh, nullptr);
    EXPECT_EQ(read.mesh->vertices(), mesh.vertices());
    EXPECT_EQ(read.mesh->normals(), mesh.normals());
    EXPECT_EQ(read.mesh->uv(0), mesh.uv(0));
    EXPECT_TRUE(read.mesh->uv(1).empty());
    EXPECT_TRUE(read.mesh->uv(2).empty());
    EXPECT_EQ(read.mesh->uv(3), mesh.uv(3));
    ASSERT_EQ(read.mesh->colors().size(), 6u);
    // Half is exact as a float but not in eight bits, where 127/255 is 0.498 and 128/255 is 0.502,
    // so this also shows that alpha is not stored as a byte.
    EXPECT_EQ(read.mesh->colors()[3].a, 0.5f);
    ASSERT_EQ(read.mesh->subMeshCount(), 2);
    EXPECT_EQ(read.mesh->GetTriangles(0), mesh.GetTriangles(0));
    EXPECT_EQ(read.mesh->GetTriangles(1), mesh.GetTriangles(1));
    EXPECT_EQ(read.info.seed, kInfo.seed);
    EXPECT_EQ(read.info.inputHash, kInfo.inputHash);
    EXPECT_EQ(read.info.generator, kInfo.generator);
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(MeshAssetTest, TheFileIsRightHandedWithFacetsStillSeenFromOutside) {
    const engine::Mesh mesh = BakedLike();
    const fs::path file = folder / "Body.glb";
    MeshAsset::Write(file, mesh, kInfo);
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string error;
    std::string warning;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&model, &error, &warning, file.string())) << error;
    ASSERT_EQ(model.meshes.size(), 1u);
    ASSERT_EQ(model.meshes[0].primitives.size(), 2u);
    const tinygltf::Primitive& first = model.meshes[0].primitives[0];
    // Follows accessor, view and buffer 0 to the first byte of the data. The view's stride is
    // ignored, so the copies below rely on tightly packed elements.
    auto data = [&model](int accessorIndex) {
        const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(accessorIndex)];
        const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        return model.buffers[0].data.data() + view.byteOffset + accessor.byteOffset;
    };
    float position[3 * 6];
    std::memcpy(position, data(first.attributes.at("POSITION")), sizeof position);
    EXPECT_EQ(position[3 * 1 + 2], -2.0f);
    float normal[3 * 6];
    std::memcpy(normal, data(first.attributes.at("NORMAL")), sizeof normal);
    // Vertex 3 belongs to the second sub-mesh, yet it is read through the first primitive: the
    // primitive's arrays have to hold all six vertices. Its normal (0, 0, -1) is mirrored in z to
    // (0, 0, 1).
    EXPECT_EQ(normal[3 * 3 + 2], 1.0f);
    std::uint32_t indices[3];
    std::memcpy(indices, data(first.indices), sizeof indices);
    // Mirroring one axis turns a triangle's winding round, so {0, 1, 2} is stored with its last
    // two corners swapped.
    EXPECT_EQ(std::vector<std::uint32_t>(indices, indices + 3), (std::vector<std::uint32_t>{0, 2, 1}));
    EXPECT_TRUE(first.attributes.count("TEXCOORD_1"));
    EXPECT_FALSE(first.attributes.count("TEXCOORD_2"));
    // The right-handed winding normal of the mirrored first triangle points up, as it does in the game.
    Vector3 a{position[0], position[1], position[2]};
    // Corners are taken in the stored order 0, 2, 1, hence b from offset 6 and c from offset 3.
    // With u = (1, 0, -2) and v = (0, 0, -2) the y component is -2 * 0 - 1 * -2 = 2.
    Vector3 b{position[6], position[7], position[8]};
    Vector3 c{position[3], position[4], position[5]};
    Vector3 u = b - a;
    Vector3 v = c - a;
    float rightHandedY = u.z * v.x - u.x * v.z;
    EXPECT_GT(rightHandedY, 0.0f);
    // glTF numbers its uv sets without gaps, so set 3 is stored as TEXCOORD_1 and entry 1 of this
    // list leads back to 3.
    EXPECT_EQ(model.meshes[0].extras.Get("uvSets").Get(1).GetNumberAsInt(), 3);
    EXPECT_EQ(model.meshes[0].extras.Get("seed").Get<std::string>(), "18446744073709551557");
}

TEST_F(MeshAssetTest, AMeshWithNothingToStoreIsRefusedAndNoFileIsLeft) {
    engine::Mesh empty;
    engine::Mesh pointsOnly;
    pointsOnly.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    engine::Mesh brokenIndex = pointsOnly;
    brokenIndex.SetTriangles({0, 1, 7});
    // In turn: no vertices, vertices without triangles, and index 7 where only vertices 0 to 2
    // exist.
    for (const engine::Mesh* mesh : {&empty, &pointsOnly, &brokenIndex}) {
        EXPECT_THROW(MeshAsset::Write(folder / "nothing.glb", *mesh, kInfo), MeshAssetError);
    }
    EXPECT_FALSE(fs::exists(folder / "nothing.glb"));
}

TEST_F(MeshAssetTest, IdenticalInputGivesIdenticalBytes) {
    MeshAsset::Write(folder / "a.glb", BakedLike(), kInfo);
    // Only the folder differs from the first path, so equal bytes show that the folder does not
    // get into the file.
    MeshAsset::Write(folder / "sub" / "a.glb", BakedLike(), kInfo);
    EXPECT_EQ(Bytes(folder / "a.glb"), Bytes(folder / "sub" / "a.glb"));
    // Rewriting in place replaces the file whole.
    MeshAsset::Write(folder / "a.glb", BakedLike(), kInfo);
    EXPECT_EQ(Bytes(folder / "a.glb"), Bytes(folder / "sub" / "a.glb"));
}

// A file written by tinygltf from a hand-made model, to say things our writer never says.
std::string Hostile(const std::function<void(tinygltf::Model&)>& spoil) {
    engine::Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    mesh.SetTriangles({0, 1, 2});
    // This file lies outside the fixture's folder, which TearDown would clear, so it is removed
    // below as soon as the model is in memory.
    const fs::path file = fs::path(::testing::TempDir()) / ("halvane_hostile_" + std::to_string(::getpid()) + ".glb");
    MeshAsset::Write(file, mesh, kInfo);
    tinygltf::Model model;
    tinygltf::TinyGLTF gltf;
    std::string error;
    std::string warning;
    EXPECT_TRUE(gltf.LoadBinaryFromFile(&model, &error, &warning, file.string()));
    fs::remove(file);
    spoil(model);
    std::ostringstream out;
    // The two flags turn pretty printing off and binary output on, so the result is again a .glb.
    gltf.WriteGltfSceneToStream(&model, out, false, true);
    return out.str();
}

TEST_F(MeshAssetTest, DamagedOrHostileFilesGiveAnErrorNamingTheFileAndTheProblem) {
    fs::create_directories(folder);
    const fs::path good = folder / "good.glb";
    MeshAsset::Write(good, BakedLike(), kInfo);
    const std::string bytes = Bytes(good);
    std::string wrongLength = bytes;
    // Bytes 8 to 11 of a .glb header hold the total length, low byte first. Adding 4 keeps it a
    // multiple of four but no longer equal to the file's real size.
    wrongLength[8] = static_cast<char>(wrongLength[8] + 4);

    struct Case {
        const char* name;
        std::string content; // empty: no file at all
        const char* problem;
    };
    const std::vector<Case> cases{
        {"missing", "", "no such mesh file"},
        {"garbage", std::string(64, 'x'), "no \"glTF\" signature"},
        {"truncated", bytes.substr(0, bytes.size() / 2), "truncated"},
        {"wrong length", wrongLength, "truncated or padded"},
        {"no mesh", Hostile([](tinygltf::Model& m) { m.meshes.clear(); }), "holds no mesh"},
        {"index past the vertices", Hostile([](tinygltf::Model& m) {
             auto& indices = m.buffers[0].data;
             const auto& view = m.bufferViews[static_cast<std::size_t>(
                 m.accessors[static_cast<std::size_t>(m.meshes[0].primitives[0].indices)].bufferView)];
             // Indices are little-endian and the first one is 0, so setting its low byte alone
             // makes it 99.
             indices[view.byteOffset] = 99;
         }),
         "is vertex 99 of only 3"},
        {"accessor past its view", Hostile([](tinygltf::Model& m) {
             // A billion positions of 12 bytes are 12,000,000,000 bytes, more than 32 bits can
             // count, so the reader's bounds check must not depend on 32-bit sums.
             m.accessors[static_cast<std::size_t>(m.meshes[0].primitives[0].attributes.at("POSITION"))].count =
                 1000000000;
         }),
         "run past the end"},
        {"accessor out of range", Hostile([](tinygltf::Model& m) { m.meshes[0].primitives[0].indices = 40; }),
         "out of bounds"},
        {"not triangles", Hostile([](tinygltf::Model& m) { m.meshes[0].primitives[0].mode = TINYGLTF_MODE_LINE; }),
         "not a triangle list"},
        {"bad uv mapping", Hostile([](tinygltf::Model& m) {
             tinygltf::Value::Object extras;
             // The one-triangle mesh has no uvs at all, yet this list claims a set 7.
             extras["uvSets"] = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(7)});
             m.meshes[0].extras = tinygltf::Value(extras);
         }),
         "uvSets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.name) + ".glb");
        if (!c.content.empty()) {
            Put(file, c.content);
        }
        try {
            // Only MeshAssetError is caught below; any other exception type fails the test.
            MeshAsset::Read(file);
            ADD_FAILURE() << "read without complaint";
        } catch (const MeshAssetError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        }
    }
}

TEST_F(MeshAssetTest, EveryTruncationAndStrayBytesAreRefusedOrReadButNeverCrash) {
    fs::create_directories(folder);
    const fs::path good = folder / "good.glb";
    MeshAsset::Write(good, BakedLike(), kInfo);
    const std::string bytes = Bytes(good);
    const fs::path file = folder / "damaged.glb";
    // The full length is left out, so each cut really loses bytes. A step of 5 moves the cut
    // through all four positions within a 4-byte word.
    for (std::size_t length = 0; length < bytes.size(); length += 5) {
        Put(file, bytes.substr(0, length));
        EXPECT_THROW(MeshAsset::Read(file), MeshAssetError) << length;
    }
    // The standard fixes the output of mt19937 for a given seed, so a failing round can be
    // repeated. The remainder is used because library distributions may differ between platforms.
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = bytes;
        for (int flip = 0; flip < 4; ++flip) {
            damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFFu);
        }
        Put(file, damaged);
        // Damage may hit a byte that still reads well, such as a coordinate, so both a mesh and a
        // MeshAssetError are accepted here.
        try {
            MeshAsset::Read(file);
        } catch (const MeshAssetError&) {
        }
    }
}

} // namespace

/*
 * Checks the mesh and texture data that drawing relies on, without drawing anything. The mesh
 * tests build small shapes by hand or from the primitives, then compare normals, index lists and
 * validity with values that can be worked out on paper. The texture tests go through real files: a
 * round trip as PNG, a path that cannot be written or read, and pictures that must be refused with
 * a message naming the reason and the file.
 */
#include <engine/render/Mesh.h>
#include <engine/render/Primitives.h>
#include <engine/render/Texture.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace engine {
namespace {

TEST(MeshTest, RecalculatedNormalsAverageTheFacetsAroundASharedVertex) {
    Mesh mesh;
    // Two triangles folded 90° along the z axis, sharing vertices 0 and 1; one faces +y, one −x.
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}});
    // Winding sets the facing: for 0, 1, 2 the product (0, 0, 1) × (1, 0, 0) is +y, and for 0, 3,
    // 1 the product (0, −1, 0) × (0, 0, 1) is −x. Swapping two indices would turn that facet's
    // normal round.
    mesh.SetTriangles({0, 1, 2, 0, 3, 1});
    mesh.RecalculateNormals();
    // The sum of +y and −x is (−1, 1, 0), which has length √2, so each part comes to 0.7071 once
    // normalised. Vertices 2 and 3 belong to one facet each and keep its plain normal.
    Vector3 shared = mesh.normals()[0];
    EXPECT_NEAR(shared.x, -0.70710678f, 1e-5f);
    EXPECT_NEAR(shared.y, 0.70710678f, 1e-5f);
    EXPECT_NEAR(mesh.normals()[2].y, 1.0f, 1e-6f);
    EXPECT_NEAR(mesh.normals()[3].x, -1.0f, 1e-6f);
}

TEST(MeshTest, SubMeshesAndValidity) {
    auto box = Primitives::Box(Vector3::One());
    EXPECT_TRUE(box->IsValid());
    // Six faces with four corners each: corners are not shared between faces, so each face can
    // have its own flat normal.
    EXPECT_EQ(box->vertexCount(), 24);
    Mesh mesh = *box;
    // Writing sub-mesh 2 of a mesh that had one grows the list to three and leaves sub-mesh 1
    // empty. `triangles()` joins them all: the box's 36 indices and these 3.
    mesh.SetTriangles({0, 1, 2}, 2);
    EXPECT_EQ(mesh.subMeshCount(), 3);
    EXPECT_TRUE(mesh.GetTriangles(1).empty());
    EXPECT_EQ(mesh.triangles().size(), 36u + 3u);
    mesh.SetTriangles({0, 1, 99}, 1);
    EXPECT_FALSE(mesh.IsValid()) << "index past the vertices";
    std::uint64_t before = mesh.version();
    mesh.SetColors(std::vector<Color>(3));
    // The version must rise with a change to the data, so that a holder of an older number can
    // tell that the mesh differs.
    EXPECT_GT(mesh.version(), before);
    EXPECT_FALSE(mesh.IsValid()) << "colour list of the wrong length";
}

TEST(MeshTest, FlatFacetsAreTheMeshesWhoseTrianglesShareOneNormalAtTheirCorners) {
    auto folded = [] {
        Mesh mesh;
        mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}});
        mesh.SetTriangles({0, 1, 2, 0, 3, 1});
        return mesh;
    };
    // Vertices 0 and 1 get the averaged normal while 2 and 3 keep their facet's own, so the
    // corners of both triangles disagree.
    Mesh smooth = folded();
    smooth.RecalculateNormals();
    Mesh bare = folded();
    // One facet up, one facet sideways, each on its own vertices; a rounding error apart still counts.
    Mesh faceted;
    faceted.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, -1, 0}, {0, 0, 1}});
    // 1.0f + 1e-7f rounds to the next float above 1, about 1.00000012, so an exact comparison of
    // the normals would call this facet bent.
    faceted.SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1.0f + 1e-7f, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}});
    faceted.SetTriangles({0, 1, 2});
    faceted.SetTriangles({3, 4, 5}, 1);
    Mesh bentInSecondSubMesh = faceted;
    // A tilt of 0.01 is well beyond rounding and must count as bent. It sits in sub-mesh 1, so a
    // check that looked at the first sub-mesh alone would miss it.
    bentInSecondSubMesh.SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {-1, 0.01f, 0}, {-1, 0, 0}});
    const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::One());
    Mesh pointsPastTheNormals = faceted;
    // Index 9 lies past the six normals; the answer has to be false, not a read beyond the list.
    pointsPastTheNormals.SetTriangles({3, 4, 9}, 1);
    struct Case {
        const char* name;
        // A reference, so the meshes above have to outlive the table.
        const Mesh& mesh;
        bool flat;
    };
    const Case cases[] = {
        {"box", *box, true},
        {"faceted", faceted, true},
        {"smooth", smooth, false},
        {"no normals", bare, false},
        {"bent in its second sub-mesh", bentInSecondSubMesh, false},
        {"index past the normals", pointsPastTheNormals, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mesh.HasFlatFacets(), c.flat) << c.name;
    }
}

TEST(MeshTest, PrimitivesFaceOutwardsWithFlatNormals) {
    // Every triangle is seen from the side its (b − a) × (c − a) points to; culling hides the other
    // side, so a primitive wound the wrong way would vanish.
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        // A point on the inner side of the surface. The plane encloses nothing, so a point below
        // it stands in and makes "outwards" mean up.
        Vector3 inside;
    };
    const Case cases[] = {
        {"box", Primitives::Box({2.0f, 1.0f, 3.0f}), Vector3::Zero()},
        {"pyramid", Primitives::Pyramid(2.0f, 3.0f), {0.0f, 0.5f, 0.0f}},
        {"plane", Primitives::Plane(4.0f, 3), {0.0f, -1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.mesh->IsValid());
        const auto& v = c.mesh->vertices();
        const auto& n = c.mesh->normals();
        const std::vector<int> indices = c.mesh->triangles();
        ASSERT_FALSE(indices.empty());
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            auto a = static_cast<std::size_t>(indices[i]);
            auto b = static_cast<std::size_t>(indices[i + 1]);
            auto d = static_cast<std::size_t>(indices[i + 2]);
            Vector3 facing = Vector3::Cross(v[b] - v[a], v[d] - v[a]).Normalized();
            // Compares the winding with the first corner's normal; the two equalities below carry
            // the result over to the other corners.
            EXPECT_GT(Vector3::Dot(facing, n[a]), 0.999f) << "triangle " << i / 3 << " normal matches its winding";
            EXPECT_EQ(n[a], n[b]);
            EXPECT_EQ(n[a], n[d]);
            // The vector from the inner point to the triangle's centre must lean the same way as
            // the facing. On the plane it is (x, 1, z), and its product with +y is 1.
            EXPECT_GT(Vector3::Dot(facing, (v[a] + v[b] + v[d]) / 3.0f - c.inside), 0.0f) << "faces outwards";
        }
    }
}

// Row 0 of a texture is the bottom one, while a PNG stores its top row first. Marking two opposite
// corners of a 3 × 2 picture shows up a flip or a mirroring that happens on one side of the round
// trip.
TEST(TextureTest, PngKeepsTheBottomRowAtTheBottom) {
    Texture texture(3, 2, Color::Black());
    texture.SetPixel(0, 0, Color::Red());   // bottom-left
    texture.SetPixel(2, 1, Color::Green()); // top-right
    std::filesystem::path path = std::filesystem::temp_directory_path() / "halvane_texture_test.png";
    texture.SavePng(path);
    Texture loaded = Texture::LoadFromFile(path);
    // Removed before the assertions, because a failed ASSERT leaves the test at once and would
    // leave the file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(loaded.width(), 3);
    ASSERT_EQ(loaded.height(), 2);
    EXPECT_EQ(loaded.GetPixel(0, 0), Color::Red());
    EXPECT_EQ(loaded.GetPixel(2, 1), Color::Green());
    EXPECT_EQ(loaded.GetPixel(1, 1), Color::Black());
}

TEST(TextureTest, WritingIntoAMissingFolderNamesThePath) {
    Texture texture(2, 2, Color::White());
    std::filesystem::path path = std::filesystem::temp_directory_path() / "halvane-no-such-folder" / "shot.png";
    try {
        texture.SavePng(path);
        // Reached when the save did not throw. FAIL records the failure and returns from the test,
        // so the handler below sees nothing but errors thrown by the save.
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    EXPECT_THROW(Texture::LoadFromFile(path), std::runtime_error);
}

TEST(TextureTest, HostilePicturesAreRefusedBeforeTheyAreDecoded) {
    const std::filesystem::path hostile = std::filesystem::path(HALVANE_HOSTILE_DIR) / "cache";
    struct Case {
        const char* file;
        PictureLimits limits;
        // Part of the message; empty: the picture reads.
        std::string refusal;
    };
    // The 2048 picture appears twice: it reads within the default limits and is refused when the
    // longest side may be 256, so the limit decides and not the file.
    const Case cases[] = {
        {"small_8.png", {}, ""},
        {"oversized_2048.png", {}, ""},
        {"oversized_2048.png", {256, false}, "it declares 2048x2048 pixels, more than the 256"},
        // Found by fuzzing: 110 bytes declaring a chunk of 1.5 GB cost 2 GB in the decoder.
        {"chunk_past_end.png", {}, "a chunk runs past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " within " + std::to_string(c.limits.maxSide));
        try {
            Texture picture = Texture::LoadFromFile(hostile / c.file, c.limits);
            EXPECT_EQ(c.refusal, "") << "read as " << picture.width() << "x" << picture.height();
        } catch (const std::runtime_error& error) {
            EXPECT_NE(c.refusal, "") << error.what();
            EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
            // The message must name the file as well as the reason.
            EXPECT_NE(std::string(error.what()).find(c.file), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace engine

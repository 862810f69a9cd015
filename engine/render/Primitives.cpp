/*
 * Builds simple meshes in code. Box and Plane are put together from AddQuad, Pyramid from a local
 * facet helper, and Ribbon column by column. Each function gathers its lists locally and moves
 * them into a new mesh at the end. The order of corners and axes matters throughout, since it
 * decides which side a triangle faces.
 */
#include <engine/render/Primitives.h>

namespace engine {

namespace {

// Appends the quad centred at `centre` spanning ±u and ±v, facing u × v.
void AddQuad(std::vector<Vector3>& vertices, std::vector<Vector3>& normals, std::vector<Vector2>& uvs,
             std::vector<int>& indices, const Vector3& centre, const Vector3& u, const Vector3& v) {
    Vector3 normal = Vector3::Cross(u, v).Normalized();
    // The index of this quad's first corner, taken before the corners are added, so that several
    // quads can share the same lists.
    auto base = static_cast<int>(vertices.size());
    // The corners run round the quad from -u-v, so the two triangles 0, 1, 2 and 0, 2, 3 share a
    // diagonal and both face u × v.
    Vector3 corners[4] = {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
    Vector2 cornerUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        vertices.push_back(corners[i]);
        normals.push_back(normal);
        uvs.push_back(cornerUvs[i]);
    }
    for (int index : {0, 1, 2, 0, 2, 3}) {
        indices.push_back(base + index);
    }
}

} // namespace

std::shared_ptr<Mesh> Primitives::Box(const Vector3& size) {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<int> indices;
    // AddQuad's axes reach from the centre to an edge, hence half sizes: a size of 2 puts the
    // faces at -1 and 1.
    Vector3 h = size * 0.5f;
    Vector3 x{h.x, 0, 0};
    Vector3 y{0, h.y, 0};
    Vector3 z{0, 0, h.z};
    // Each face: u × v points outwards.
    AddQuad(vertices, normals, uvs, indices, z, x, y);
    // Opposite faces swap u and v, because x × y is z while y × x is -z. Six faces of four corners
    // make 24 vertices and 36 indices.
    AddQuad(vertices, normals, uvs, indices, -z, y, x);
    AddQuad(vertices, normals, uvs, indices, x, y, z);
    AddQuad(vertices, normals, uvs, indices, -x, z, y);
    AddQuad(vertices, normals, uvs, indices, y, z, x);
    AddQuad(vertices, normals, uvs, indices, -y, x, z);
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(0, std::move(uvs));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

std::shared_ptr<Mesh> Primitives::Plane(float size, int cells) {
    // At least one cell, which also keeps the division below from dividing by zero.
    cells = std::max(cells, 1);
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<int> indices;
    float cell = size / static_cast<float>(cells);
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            // Cell centres lie half a cell in from the edge: size 10 with 2 cells gives cells of
            // 5, centred at -2.5 and 2.5 on each axis.
            Vector3 centre{-size * 0.5f + (static_cast<float>(column) + 0.5f) * cell, 0.0f,
                           -size * 0.5f + (static_cast<float>(row) + 0.5f) * cell};
            // z comes before x because z × x is +y; the other order would face the plane down.
            // Each cell spans the full 0 to 1 in UV, so a texture repeats per cell.
            AddQuad(vertices, normals, uvs, indices, centre, {0, 0, cell * 0.5f}, {cell * 0.5f, 0, 0});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(0, std::move(uvs));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

std::shared_ptr<Mesh> Primitives::Pyramid(float width, float height) {
    float h = width * 0.5f;
    Vector3 apex{0, height, 0};
    Vector3 base[4] = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<int> indices;
    auto facet = [&](const Vector3& a, const Vector3& b, const Vector3& c) {
        Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
        for (const Vector3* p : {&a, &b, &c}) {
            // The index is read before the push, so it names the vertex about to be added. Corners
            // are never shared, which gives each facet its own normal.
            indices.push_back(static_cast<int>(vertices.size()));
            vertices.push_back(*p);
            normals.push_back(normal);
        }
    };
    // (corner i + 1, apex, corner i) faces outwards.
    for (int i = 0; i < 4; ++i) {
        facet(base[(i + 1) % 4], apex, base[i]);
    }
    // The square base is two triangles, with corners ordered so that they face down. With the four
    // sides that makes 18 vertices; no UVs are set, which IsValid accepts.
    facet(base[0], base[2], base[1]);
    facet(base[0], base[3], base[2]);
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

std::shared_ptr<Mesh> Primitives::Ribbon(float length, float height, int segments) {
    segments = std::max(segments, 1);
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<int> indices;
    // Runs to segments inclusive, as n segments need n + 1 columns: length 6 with 2 segments puts
    // columns at x = 0, 3 and 6.
    for (int i = 0; i <= segments; ++i) {
        float x = length * static_cast<float>(i) / static_cast<float>(segments);
        for (float v : {0.0f, 1.0f}) {
            vertices.push_back({x, v * height, 0.0f});
            normals.push_back(Vector3::Back());
            // The first UV coordinate is the distance in units, not a 0 to 1 fraction, so it
            // passes 1 on a ribbon longer than that.
            uvs.push_back({x, v});
            colors.push_back({x, 0.0f, 0.0f, 1.0f});
        }
        if (i > 0) {
            // Each column adds its bottom vertex, then its top one, so column i starts at 2i; p
            // and c are the bottoms of the previous and current columns.
            int p = (i - 1) * 2;
            int c = i * 2;
            // Both windings, so it shows from either side.
            for (int index : {p, p + 1, c, p + 1, c + 1, c, c, p + 1, p, c, c + 1, p + 1}) {
                indices.push_back(index);
            }
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(0, std::move(uvs));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

} // namespace engine

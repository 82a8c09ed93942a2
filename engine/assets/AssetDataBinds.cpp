// The script face of the text, data, curve, sound, font and mesh assets.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/AnimationCurveAsset.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Font.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/TextAsset.h"
#include "engine/lua/ClassBuilder.h"

namespace engine {

void TextAsset::Bind(lua::ClassBuilder<TextAsset>& c) {
    // Text made by a script gets an empty asset name; the string is moved in to spare a second
    // copy.
    c.Constructor([](std::string text) { return std::make_shared<TextAsset>("", std::move(text)); });
    c.Property("text", &TextAsset::text);
    c.Property("bytes", &TextAsset::bytes); // a Lua string, any bytes
    c.Property("dataSize", &TextAsset::dataSize);
}

void DataAsset::Bind(lua::ClassBuilder<DataAsset>& c) {
    // Only a getter is given, so no setter is registered for the document.
    c.Property("text", &DataAsset::text); // the JSON document
}

// The curves come as copies: editing one leaves the asset as loaded.
void AnimationCurveAsset::Bind(lua::ClassBuilder<AnimationCurveAsset>& c) {
    c.Property("curve", [](const AnimationCurveAsset& a) { return a.curve; });
    c.ReadOnlyField("length", &AnimationCurveAsset::length);
    c.Method("Find", [](const AnimationCurveAsset& a, const std::string& track) {
        // Find answers a pointer, null for an unknown track. The curve is copied into an optional,
        // so the script never holds a pointer into the asset, and a missing track becomes an empty
        // optional.
        const AnimationCurve* found = a.Find(track);
        return found ? std::optional<AnimationCurve>(*found) : std::nullopt;
    });
}

void AudioClip::Bind(lua::ClassBuilder<AudioClip>& c) {
    c.Static("Create", &AudioClip::Create);
    c.Property("length", &AudioClip::length);
    c.Property("channels", &AudioClip::channels);
    c.Property("frequency", &AudioClip::frequency);
    c.Property("samples", &AudioClip::samples);
    c.Property("hasSampleData", &AudioClip::hasSampleData);
    // (ok, the count interleaved samples from offsetSamples on).
    c.Method("GetData", [](const AudioClip& clip, int count, int offsetSamples) {
        // A negative count becomes zero here, since casting it straight to size_t would ask for a
        // huge buffer. The buffer's size is what tells the clip how many samples are wanted: a
        // count of 4 makes room for 4 floats.
        std::vector<float> data(static_cast<std::size_t>(count > 0 ? count : 0));
        bool ok = clip.GetData(data, offsetSamples);
        return std::make_tuple(ok, std::move(data));
    });
    c.Method("SetData", &AudioClip::SetData);
}

void Font::Bind(lua::ClassBuilder<Font>& c) {
    c.Constructor([](std::string name) { return std::make_shared<Font>(std::move(name)); });
    c.Constructor([](std::string name, int size) { return std::make_shared<Font>(std::move(name), size); });
    c.Field("fontSize", &Font::fontSize);
    c.Field("lineSpacing", &Font::lineSpacing);
    c.Field("dynamic", &Font::dynamic);
    c.Field("fontNames", &Font::fontNames);
    // A member pointer carries no default arguments, so the shorter call needs its own lambda
    // beside the full form. CalculateTextWidth below is bound twice for the same reason.
    c.Method("GetLineHeight", [](const Font& f) { return f.GetLineHeight(); });
    c.Method("GetLineHeight", &Font::GetLineHeight);
    c.Method("CalculateTextWidth", [](const Font& f, std::string_view text) { return f.CalculateTextWidth(text); });
    c.Method("CalculateTextWidth", &Font::CalculateTextWidth);
}

void Mesh::Bind(lua::ClassBuilder<Mesh>& c) {
    c.Constructor([] { return std::make_shared<Mesh>(); });
    // These arrays are bound as plain members, so writing one runs no Mesh code; RecalculateBounds
    // and RecalculateNormals are separate calls for the script to make.
    c.Field("vertices", &Mesh::vertices);
    c.Field("normals", &Mesh::normals);
    c.Field("tangents", &Mesh::tangents);
    c.Field("uv", &Mesh::uv);
    c.Field("uv2", &Mesh::uv2);
    c.Field("colors", &Mesh::colors);
    c.Field("bounds", &Mesh::bounds);
    c.Property("vertexCount", &Mesh::vertexCount);
    c.Property("subMeshCount", &Mesh::subMeshCount, &Mesh::SetSubMeshCount);
    // Assigning drops whatever SetTriangles returns; a script that needs the result calls the
    // method instead.
    c.Property("triangles", &Mesh::triangles, [](Mesh& m, const std::vector<int>& indices) { m.SetTriangles(indices); });
    // Overload picks the form with all three parameters by its signature; the lambda after it
    // serves calls that leave out the last flag.
    c.Method("SetTriangles", lua::Overload<bool(const std::vector<int>&, int, bool)>(&Mesh::SetTriangles));
    c.Method("SetTriangles", [](Mesh& m, const std::vector<int>& indices, int subMesh) {
        return m.SetTriangles(indices, subMesh);
    });
    c.Method("GetTriangles", [](const Mesh& m) { return m.GetTriangles(); });
    c.Method("GetTriangles", &Mesh::GetTriangles);
    c.Method("RecalculateBounds", &Mesh::RecalculateBounds);
    c.Method("RecalculateNormals", &Mesh::RecalculateNormals);
    // Clear without an argument uses the default declared in Mesh, while the next binding lets the
    // script pass it.
    c.Method("Clear", [](Mesh& m) { m.Clear(); });
    c.Method("Clear", &Mesh::Clear);
    c.Method("MarkDynamic", &Mesh::MarkDynamic);
}

} // namespace engine

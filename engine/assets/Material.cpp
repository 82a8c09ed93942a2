/*
 * Keeps the property values set on a material in maps by property name and answers a read from
 * them first, then from the default the shader declares, then with zero. Colours and vectors share
 * one map, and each texture's scale and offset are packed into one vector in another. Load fills a
 * new material from JSON through the same setters that other callers use, so values from a file
 * behave like values set later. The shader is shared, not copied, and may be null, which the reads
 * allow for.
 */
#include "engine/assets/Material.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"

namespace engine {
namespace {

// Scale 1, 1 in x and y and offset 0, 0 in z and w, which leaves a texture neither tiled nor
// shifted.
const Vector4 IDENTITY_TRANSFORM(1.0f, 1.0f, 0.0f, 0.0f);

// Accepts an array, or an object with r/g/b/a or x/y/z/w members. Missing components become 0, so
// [2, 3] gives (2, 3, 0, 0), and array entries after the fourth are ignored. A non-number among
// the first four array entries refuses the whole value and leaves out untouched; in an object it
// only counts as missing.
bool ReadVector(const nlohmann::json& j, Vector4& out) {
    if (j.is_array()) {
        float v[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < j.size() && i < 4; ++i) {
            if (!j[i].is_number()) return false;
            v[i] = j[i].get<float>();
        }
        out = Vector4(v[0], v[1], v[2], v[3]);
        return true;
    }
    if (j.is_object()) {
        auto get = [&j](const char* a, const char* b, float fallback) {
            if (auto it = j.find(a); it != j.end() && it->is_number()) return it->get<float>();
            if (auto it = j.find(b); it != j.end() && it->is_number()) return it->get<float>();
            return fallback;
        };
        out = Vector4(get("r", "x", 0), get("g", "y", 0), get("b", "z", 0), get("a", "w", 0));
        return true;
    }
    return false;
}

} // namespace

Material::Material(std::shared_ptr<Shader> s) : shader(std::move(s)) {
    if (shader) name = shader->name;
}

Material::Material(const Material& source) : Object(source.name), shader(source.shader) {
    CopyPropertiesFromMaterial(source);
}

// Replaces the target's values outright rather than merging them; its shader and name stay its
// own. Texture pointers end up shared with the source, but later changes to one material's maps
// don't reach the other.
void Material::CopyPropertiesFromMaterial(const Material& source) {
    m_renderQueue = source.m_renderQueue;
    m_floats = source.m_floats;
    m_vectors = source.m_vectors;
    m_textures = source.m_textures;
    m_textureTransforms = source.m_textureTransforms;
    m_keywords = source.m_keywords;
}

// Any negative override defers to the shader at the time of the call, so a later change of the
// shader's queue shows through.
int Material::renderQueue() const {
    if (m_renderQueue >= 0) return m_renderQueue;
    return shader ? shader->renderQueue : Shader::GEOMETRY_QUEUE;
}

const ShaderProperty* Material::Declared(const std::string& property) const {
    return shader ? shader->FindProperty(property) : nullptr;
}

void Material::SetFloat(const std::string& property, float value) { m_floats[property] = value; }

float Material::GetFloat(const std::string& property) const {
    if (auto it = m_floats.find(property); it != m_floats.end()) return it->second;
    const ShaderProperty* p = Declared(property);
    return p ? p->defaultValue[0] : 0.0f;
}

// Stored beside the vectors, so a colour and a vector of the same name overwrite each other.
void Material::SetColor(const std::string& property, const Color& value) { m_vectors[property] = Vector4(value); }
Color Material::GetColor(const std::string& property) const { return Color(GetVector(property)); }

void Material::SetVector(const std::string& property, const Vector4& value) { m_vectors[property] = value; }

Vector4 Material::GetVector(const std::string& property) const {
    if (auto it = m_vectors.find(property); it != m_vectors.end()) return it->second;
    const ShaderProperty* p = Declared(property);
    return p ? Vector4(p->defaultValue[0], p->defaultValue[1], p->defaultValue[2], p->defaultValue[3]) : Vector4();
}

// A null texture is stored as an entry too, so HasProperty and GetTexturePropertyNames still
// report the property.
void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    m_textures[property] = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    auto it = m_textures.find(property);
    return it == m_textures.end() ? nullptr : it->second;
}

void Material::SetTextureOffset(const std::string& property, const Vector2& offset) {
    // emplace adds the identity only when there is no entry yet, so a scale set earlier survives:
    // scale (2, 2) followed by offset (0.5, 0) leaves (2, 2, 0.5, 0).
    auto [it, added] = m_textureTransforms.emplace(property, IDENTITY_TRANSFORM);
    it->second.z = offset.x;
    it->second.w = offset.y;
}

Vector2 Material::GetTextureOffset(const std::string& property) const {
    auto it = m_textureTransforms.find(property);
    return it == m_textureTransforms.end() ? Vector2() : Vector2(it->second.z, it->second.w);
}

void Material::SetTextureScale(const std::string& property, const Vector2& scale) {
    auto [it, added] = m_textureTransforms.emplace(property, IDENTITY_TRANSFORM);
    it->second.x = scale.x;
    it->second.y = scale.y;
}

Vector2 Material::GetTextureScale(const std::string& property) const {
    auto it = m_textureTransforms.find(property);
    return it == m_textureTransforms.end() ? Vector2(1.0f, 1.0f) : Vector2(it->second.x, it->second.y);
}

bool Material::HasProperty(const std::string& property) const {
    return Declared(property) || m_floats.count(property) || m_vectors.count(property) || m_textures.count(property);
}

// The set merges declared and assigned names, so a name that is both appears once and the result
// is sorted.
std::vector<std::string> Material::GetTexturePropertyNames() const {
    std::set<std::string> names;
    if (shader)
        for (const auto& p : shader->properties)
            if (p.type == ShaderPropertyType::Texture) names.insert(p.name);
    for (const auto& [n, t] : m_textures) names.insert(n);
    return {names.begin(), names.end()};
}

std::shared_ptr<Object> Material::Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context) {
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("Material " + context.path + " is not a JSON object");
        return nullptr;
    }
    std::string shaderName;
    if (auto it = json.find("shader"); it != json.end() && it->is_string()) shaderName = it->get<std::string>();
    // A file with no shader name is accepted with a null shader and no warning.
    auto shader = shaderName.empty() ? nullptr : Shader::Find(shaderName);
    if (!shader && !shaderName.empty()) {
        Log::Warning("Material " + context.path + ": shader " + shaderName + " not found");
        shader = std::make_shared<Shader>(shaderName);
    }
    auto material = std::make_shared<Material>(shader);
    // The constructor took over the shader's name, so the asset's own name has to be set after it.
    material->name = name;
    if (auto it = json.find("renderQueue"); it != json.end() && it->is_number_integer())
        material->m_renderQueue = it->get<int>();
    if (auto it = json.find("keywords"); it != json.end() && it->is_array())
        for (const auto& k : *it)
            if (k.is_string()) material->EnableKeyword(k.get<std::string>());
    if (auto it = json.find("floats"); it != json.end() && it->is_object())
        for (const auto& [prop, v] : it->items())
            if (v.is_number()) material->SetFloat(prop, v.get<float>());
    // Both groups land in one map, so a name present in both keeps its value from vectors, which
    // is read last.
    for (const char* group : {"colors", "vectors"}) {
        if (auto it = json.find(group); it != json.end() && it->is_object()) {
            for (const auto& [prop, v] : it->items()) {
                Vector4 value;
                if (ReadVector(v, value)) material->SetVector(prop, value);
            }
        }
    }
    if (auto it = json.find("textures"); it != json.end() && it->is_object()) {
        for (const auto& [prop, ref] : it->items()) {
            std::string path, kind = "Texture2D";
            if (ref.is_string()) {
                path = ref.get<std::string>();
            } else if (ref.is_object()) {
                if (auto p = ref.find("path"); p != ref.end() && p->is_string()) path = p->get<std::string>();
                if (auto k = ref.find("kind"); k != ref.end() && k->is_string()) kind = k->get<std::string>();
                Vector4 v;
                // Offset and scale are applied before the path is checked, so an entry without a
                // path can still set them.
                if (auto o = ref.find("offset"); o != ref.end() && ReadVector(*o, v))
                    material->SetTextureOffset(prop, Vector2(v.x, v.y));
                if (auto s = ref.find("scale"); s != ref.end() && ReadVector(*s, v))
                    material->SetTextureScale(prop, Vector2(v.x, v.y));
            }
            if (path.empty()) continue;
            // The cast also yields null when the resolved object isn't a texture. That null is
            // stored after the warning, so the property stays listed.
            auto texture = std::dynamic_pointer_cast<Texture>(context.Resolve(path, kind));
            if (!texture) Log::Warning("Material " + context.path + ": texture " + path + " not found");
            material->SetTexture(prop, std::move(texture));
        }
    }
    return material;
}

} // namespace engine

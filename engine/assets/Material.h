#pragma once
// A shader with its property values: floats, colours, vectors and textures by property name.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Object.h"

namespace engine {

class Material : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<Material>& c);

    static constexpr const char* KIND = "Material";
    static constexpr const char* MAIN_TEXTURE = "_MainTex";
    static constexpr const char* MAIN_COLOR = "_Color";

    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    // A new material with the source's shader, values and keywords.
    explicit Material(const Material& source);
    Material& operator=(const Material&) = delete;

    std::shared_ptr<Shader> shader;

    // -1 (the default) takes the shader's queue.
    int renderQueue() const;
    void SetRenderQueue(int queue) { m_renderQueue = queue; }

    Color color() const { return GetColor(MAIN_COLOR); }
    void SetColor(const Color& c) { SetColor(MAIN_COLOR, c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(MAIN_TEXTURE); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(MAIN_TEXTURE, std::move(texture)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset(MAIN_TEXTURE); }
    Vector2 mainTextureScale() const { return GetTextureScale(MAIN_TEXTURE); }
    void SetMainTextureOffset(const Vector2& v) { SetTextureOffset(MAIN_TEXTURE, v); }
    void SetMainTextureScale(const Vector2& v) { SetTextureScale(MAIN_TEXTURE, v); }

    // Unset values answer the shader's default, else zero (a texture: none).
    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property) const;
    void SetInt(const std::string& property, int value) { SetFloat(property, static_cast<float>(value)); }
    int GetInt(const std::string& property) const { return static_cast<int>(GetFloat(property)); }
    void SetColor(const std::string& property, const Color& value);
    Color GetColor(const std::string& property) const;
    void SetVector(const std::string& property, const Vector4& value);
    Vector4 GetVector(const std::string& property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vector2& offset);
    Vector2 GetTextureOffset(const std::string& property) const;
    void SetTextureScale(const std::string& property, const Vector2& scale);
    Vector2 GetTextureScale(const std::string& property) const;

    // The same by the ids of Shader::PropertyToID.
    void SetFloat(int id, float value) { SetFloat(Shader::PropertyNameFromID(id), value); }
    float GetFloat(int id) const { return GetFloat(Shader::PropertyNameFromID(id)); }
    void SetColor(int id, const Color& value) { SetColor(Shader::PropertyNameFromID(id), value); }
    Color GetColor(int id) const { return GetColor(Shader::PropertyNameFromID(id)); }
    void SetVector(int id, const Vector4& value) { SetVector(Shader::PropertyNameFromID(id), value); }
    Vector4 GetVector(int id) const { return GetVector(Shader::PropertyNameFromID(id)); }
    void SetTexture(int id, std::shared_ptr<Texture> texture) { SetTexture(Shader::PropertyNameFromID(id), std::move(texture)); }
    std::shared_ptr<Texture> GetTexture(int id) const { return GetTexture(Shader::PropertyNameFromID(id)); }

    // Declared by the shader or set on this material.
    bool HasProperty(const std::string& property) const;
    bool HasProperty(int id) const { return HasProperty(Shader::PropertyNameFromID(id)); }
    std::vector<std::string> GetTexturePropertyNames() const;

    void EnableKeyword(const std::string& keyword) { m_keywords.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { m_keywords.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return m_keywords.count(keyword) > 0; }
    std::vector<std::string> shaderKeywords() const { return {m_keywords.begin(), m_keywords.end()}; }

    void CopyPropertiesFromMaterial(const Material& source);
    int passCount() const { return 1; }

    // {"shader": name, "renderQueue", "keywords": [...], "floats": {...}, "colors": {"_Color": [r,g,b,a]},
    //  "vectors": {...}, "textures": {"_MainTex": path or {"path", "kind", "offset": [x,y], "scale": [x,y]}}}.
    // Texture paths are resolved where the material was loaded from. An unknown shader name gives a stand-in
    // shader of that name (and a warning) so that the material still carries its values.
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context);

private:
    const ShaderProperty* Declared(const std::string& property) const;

    int m_renderQueue = -1;
    std::map<std::string, float> m_floats;
    std::map<std::string, Vector4> m_vectors; // colours and vectors
    std::map<std::string, std::shared_ptr<Texture>> m_textures;
    std::map<std::string, Vector4> m_textureTransforms; // scale x, y, offset x, y
    std::set<std::string> m_keywords;
};

} // namespace engine

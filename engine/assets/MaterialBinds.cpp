// The script face of materials and shaders. Property names and the ids of Shader.PropertyToID both work.
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/lua/ClassBuilder.h"

namespace engine {

// Registers the members under the names scripts use. Where Material overloads a name, the member
// pointer alone is ambiguous, so lua::Overload picks one form by its exact signature, const
// included, and both forms go under the same script name. Adding a C++ overload to a member bound
// without lua::Overload makes its pointer ambiguous here until a signature is given.
void Material::Bind(lua::ClassBuilder<Material>& c) {
    using Name = const std::string&;
    c.Constructor([](std::shared_ptr<Shader> shader) { return std::make_shared<Material>(std::move(shader)); });
    c.Constructor([](const Material& source) { return std::make_shared<Material>(source); });
    // Assigning another shader leaves the stored values alone; what changes is the fallback for
    // the unset ones.
    c.Field("shader", &Material::shader);
    // Reading gives the effective queue while writing stores an override, so writing back the
    // value just read pins it against later changes of the shader's queue. Writing -1 returns to
    // following the shader.
    c.Property("renderQueue", &Material::renderQueue, &Material::SetRenderQueue);
    // The one-argument SetColor writes "_Color", so this property and GetColor("_Color") see the
    // same value.
    c.Property("color", &Material::color, lua::Overload<void(const Color&)>(&Material::SetColor));
    c.Property("mainTexture", &Material::mainTexture, &Material::SetMainTexture);
    c.Property("mainTextureOffset", &Material::mainTextureOffset, &Material::SetMainTextureOffset);
    c.Property("mainTextureScale", &Material::mainTextureScale, &Material::SetMainTextureScale);
    // Bound without a setter. The getter builds a new list on each call, so the set itself changes
    // through EnableKeyword and DisableKeyword.
    c.Property("shaderKeywords", &Material::shaderKeywords);
    c.Property("passCount", &Material::passCount);
    c.Method("SetFloat", lua::Overload<void(Name, float)>(&Material::SetFloat));
    c.Method("SetFloat", lua::Overload<void(int, float)>(&Material::SetFloat));
    c.Method("GetFloat", lua::Overload<float(Name) const>(&Material::GetFloat));
    c.Method("GetFloat", lua::Overload<float(int) const>(&Material::GetFloat));
    // Ints are kept in the float map, so SetFloat with 2.7 followed by GetInt gives 2.
    c.Method("SetInt", &Material::SetInt);
    c.Method("GetInt", &Material::GetInt);
    c.Method("SetColor", lua::Overload<void(Name, const Color&)>(&Material::SetColor));
    c.Method("SetColor", lua::Overload<void(int, const Color&)>(&Material::SetColor));
    c.Method("GetColor", lua::Overload<Color(Name) const>(&Material::GetColor));
    c.Method("GetColor", lua::Overload<Color(int) const>(&Material::GetColor));
    c.Method("SetVector", lua::Overload<void(Name, const Vector4&)>(&Material::SetVector));
    c.Method("SetVector", lua::Overload<void(int, const Vector4&)>(&Material::SetVector));
    c.Method("GetVector", lua::Overload<Vector4(Name) const>(&Material::GetVector));
    c.Method("GetVector", lua::Overload<Vector4(int) const>(&Material::GetVector));
    c.Method("SetTexture", lua::Overload<void(Name, std::shared_ptr<Texture>)>(&Material::SetTexture));
    c.Method("SetTexture", lua::Overload<void(int, std::shared_ptr<Texture>)>(&Material::SetTexture));
    c.Method("GetTexture", lua::Overload<std::shared_ptr<Texture>(Name) const>(&Material::GetTexture));
    c.Method("GetTexture", lua::Overload<std::shared_ptr<Texture>(int) const>(&Material::GetTexture));
    c.Method("SetTextureOffset", &Material::SetTextureOffset);
    c.Method("GetTextureOffset", &Material::GetTextureOffset);
    c.Method("SetTextureScale", &Material::SetTextureScale);
    c.Method("GetTextureScale", &Material::GetTextureScale);
    c.Method("HasProperty", lua::Overload<bool(Name) const>(&Material::HasProperty));
    c.Method("HasProperty", lua::Overload<bool(int) const>(&Material::HasProperty));
    c.Method("GetTexturePropertyNames", &Material::GetTexturePropertyNames);
    c.Method("EnableKeyword", &Material::EnableKeyword);
    c.Method("DisableKeyword", &Material::DisableKeyword);
    c.Method("IsKeywordEnabled", &Material::IsKeywordEnabled);
    c.Method("CopyPropertiesFromMaterial", &Material::CopyPropertiesFromMaterial);
}

void Shader::Bind(lua::ClassBuilder<Shader>& c) {
    c.Static("Find", &Shader::Find);
    c.Static("PropertyToID", &Shader::PropertyToID);
    // Materials without an override read this at each query, so one assignment moves every such
    // material of the shader.
    c.Field("renderQueue", &Shader::renderQueue);
    c.Property("isSupported", &Shader::isSupported);
}

} // namespace engine

/*
 * Puts a texture on whatever material GetMaterial answers; the base answers null, so SetTexture
 * does nothing there.
 */
#include "packages/dynamic/SetTextureScript.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"

std::shared_ptr<engine::Material> SetTextureScript::GetMaterial(int) { return nullptr; }

// GetMaterial is virtual, so a derived component needs to override only that for this method to
// work.
void SetTextureScript::SetTexture(std::shared_ptr<engine::Texture> texture, int index) {
    if (std::shared_ptr<engine::Material> material = GetMaterial(index))
        material->SetTexture(engine::Material::MAIN_TEXTURE, std::move(texture));
}

void SetTextureScript::RegisterType() { engine::ComponentRegistry::Register<SetTextureScript>("SetTextureScript"); }

void SetTextureScript::Bind(engine::lua::ClassBuilder<SetTextureScript>& c) {
    c.Base<engine::Component>();
    c.Method("GetMaterial", &SetTextureScript::GetMaterial);
    c.Method("SetTexture", &SetTextureScript::SetTexture);
}

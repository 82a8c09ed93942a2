#pragma once
// A component that hands a material to whoever puts a picture on it: derived components answer the
// material at an index; the base answers none.
#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"

class SetTextureScript : public engine::Component {
public:
    virtual std::shared_ptr<engine::Material> GetMaterial(int index);
    // Puts texture into "_MainTex" of GetMaterial(index); nothing when that answers none.
    virtual void SetTexture(std::shared_ptr<engine::Texture> texture, int index);

    template <class V>
    void VisitFields(V&) {}

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<SetTextureScript>& c);
};

#pragma once
// A reference to an engine object set by a scene's author: a live scene object or component (held weakly,
// reads as none once gone) or a shared asset. Templates and scenes write it as the one or the other.
#include <memory>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/serial/FieldSerializer.h"

struct InjectedObject {
    engine::Ref<engine::Object> live;
    std::shared_ptr<engine::Object> asset;

    engine::Object* Get() const { return asset ? asset.get() : live.Get(); }
};

namespace engine::serial {
template <>
struct Codec<InjectedObject> {
    static Json Write(const InjectedObject& v, Context* c) {
        if (v.asset) return Codec<std::shared_ptr<Object>>::Write(v.asset, c);
        return Codec<Ref<Object>>::Write(v.live, c);
    }
    static void Read(const Json& j, InjectedObject& v, Context* c) {
        v = InjectedObject();
        if (!j.is_object()) return;
        if (j.contains("asset") || j.contains("externalAsset"))
            Codec<std::shared_ptr<Object>>::Read(j, v.asset, c);
        else
            Codec<Ref<Object>>::Read(j, v.live, c);
    }
};
} // namespace engine::serial

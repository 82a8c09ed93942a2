/*
 * Exposes an injected value record to Lua: plain values as fields, object references through
 * getters that resolve them at the time of the read.
 */
#include "startup/lua/Injection.h"

#include "engine/lua/ClassBuilder.h"

void Injection::Bind(engine::lua::ClassBuilder<Injection>& c) {
    c.Constructor<>();
    c.Field("remark", &Injection::remark);
    c.Field("name", &Injection::name);
    // Crosses to Lua as a plain integer, so a script compares it with the number of a ValueType.
    c.Property("valueType", [](const Injection& i) { return static_cast<int>(i.valueType); },
               [](Injection& i, int t) { i.valueType = static_cast<ValueType>(t); });
    c.Property("objValue", [](const Injection& i) { return i.objValue.Get(); });
    // A reference that is gone stays in the list as null, so the other entries keep their
    // positions.
    c.Property("listObjValue", [](const Injection& i) {
        std::vector<engine::Object*> out;
        for (const InjectedObject& o : i.listObjValue) out.push_back(o.Get());
        return out;
    });
    c.Field("strValue", &Injection::strValue);
    c.Field("intValue", &Injection::intValue);
    c.Field("floatValue", &Injection::floatValue);
    c.Field("vec2Value", &Injection::vec2Value);
    c.Field("vec3Value", &Injection::vec3Value);
    c.Field("listStrValue", &Injection::listStrValue);
    c.Property("atlasValue", [](const Injection& i) { return i.atlasValue.Get(); });
    c.Field("aniCurve", &Injection::aniCurve);
}

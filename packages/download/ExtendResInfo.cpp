/*
 * Exposes the record to scripts, which can create one, fill its five fields under their C++ names
 * and use the nested UpdateType values by name.
 */
#include "packages/download/ExtendResInfo.h"

#include "engine/lua/ClassBuilder.h"

void ExtendResInfo::Bind(engine::lua::ClassBuilder<ExtendResInfo>& c) {
    c.Constructor<>();
    c.Enum<UpdateType>("UpdateType",
                       {{"None", UpdateType::None}, {"Delete", UpdateType::Delete}, {"Update", UpdateType::Update}});
    c.Field("url", &ExtendResInfo::url);
    c.Field("localPath", &ExtendResInfo::localPath);
    c.Field("version", &ExtendResInfo::version);
    c.Field("md5", &ExtendResInfo::md5);
    c.Field("updateType", &ExtendResInfo::updateType);
}

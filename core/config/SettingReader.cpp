/*
 * Lets scripts construct a reader through its default constructor, nothing more.
 */
#include "core/config/SettingReader.h"

#include "engine/lua/ClassBuilder.h"

void SettingReader::Bind(engine::lua::ClassBuilder<SettingReader>& c) { c.Constructor<>(); }

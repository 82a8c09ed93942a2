/*
 * Turns the content language into a name suffix that decides which children Awake shows and which
 * child a lookup finds. Players outside Android use the system language, Android uses the channel,
 * and the editor uses the settings asset. GetLanguage works the answer out anew on each call and
 * keeps no cache.
 */
#include "toolkit/screen/SwitchObjectByLanguage.h"

#include <cctype>

#include "core/bridge/ZNChannelUtils.h"
#include "core/config/SettingReader.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Application.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {
const std::string CHINESE = "chinese";

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Mark(const std::string& language) { return language == CHINESE ? "@cn" : "@en"; }
} // namespace

std::string SwitchObjectByLanguage::GetLanguage() {
    using engine::Application;
    using engine::SystemLanguage;
    std::string language;
    if (!Application::isEditor()) {
        switch (Application::systemLanguage()) {
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional: language = CHINESE; break;
        default: language = "english"; break;
        }
        if (Application::platform() != engine::RuntimePlatform::Android) return language;
        SystemLanguage channel = TAVRO::ZNChannelUtils::GetLanguageByChannel();
        // With a settings asset the channel language is stored and then read back below, so any
        // language keeps its own name. Without one the answer narrows to two: a French channel
        // gives "english".
        if (SettingAsset* settings = SettingReader::Asset()) settings->Language = channel;
        else return channel == SystemLanguage::Chinese ? CHINESE : "english";
    }
    SettingAsset* settings = SettingReader::Asset();
    // In the editor a missing settings asset means English.
    language = engine::SystemLanguageName(settings ? settings->Language : SystemLanguage::English);
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    for (char& ch : language) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return language;
}

engine::SceneObject* SwitchObjectByLanguage::GetTargetLanguageObject(const std::string& name) const {
    return gameObject()->FindChild(name + Mark(GetLanguage()));
}

void SwitchObjectByLanguage::Awake() {
    engine::Transform* parent = transform();
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::SceneObject* child = parent->GetChild(i)->gameObject();
        // Sets the state both ways, so a child saved as inactive is switched on when its suffix
        // matches.
        child->SetActive(EndsWith(child->name, Mark(GetLanguage())));
    }
}

void SwitchObjectByLanguage::Bind(engine::lua::ClassBuilder<SwitchObjectByLanguage>& c) {
    c.Base<engine::Component>();
    c.Constructor([] {
        return engine::SceneObject::Create("SwitchObjectByLanguage")->AddComponent<SwitchObjectByLanguage>();
    });
    c.Static("GetLanguage", &SwitchObjectByLanguage::GetLanguage);
    c.Method("GetTargetLanguageObject", &SwitchObjectByLanguage::GetTargetLanguageObject);
}

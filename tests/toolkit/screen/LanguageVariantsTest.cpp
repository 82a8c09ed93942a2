/*
 * Checks which children stay visible for the content language, how scripts look up the variant of
 * a child, and how a toggle swaps two objects. The language comes from the settings in the editor,
 * from the Java channel on Android with the device as fallback, and from the device on the other
 * platforms tried. The fixture feeds all three sources. They have to be set before a
 * SwitchObjectByLanguage is added, because it picks its children as it awakes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bridge/ZNChannelUtils.h"
#include "core/config/SettingReader.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/ui/Toggle.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/screen/SwitchObjectByLanguage.h"
#include "toolkit/screen/SwitchPanels.h"

using namespace engine;

namespace {

class LanguageTest : public touchtest::TouchFixture {
protected:
    LanguageTest() {
        // The cache is dropped first so that the next read finds the empty asset registered below,
        // not settings left by an earlier test.
        SettingReader::ResetCache();
        Resources::Register("SettingAsset", std::make_shared<DataAsset>("SettingAsset", nlohmann::ordered_json::parse("{}")));
        host->Answer(TAVRO::ZNChannelUtils::JAVA_CLASS, TAVRO::ZNChannelUtils::JAVA_METHOD,
                     TAVRO::ZNChannelUtils::ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE,
                     [this](const JavaCall&) {
                         // The member is read at call time, so a test can change channel after the
                         // host is installed.
                         ++channelCalls;
                         return std::optional<std::string>(channel);
                     });
        JavaHost::Install(host);
    }
    // Settings changed by a test must not reach the next one through the cache.
    ~LanguageTest() override { SettingReader::ResetCache(); }

    void Device(RuntimePlatform platform, bool editor, SystemLanguage system) {
        Runtime::Current()->app().platform = platform;
        Runtime::Current()->app().isEditor = editor;
        Runtime::Current()->app().systemLanguage = system;
    }
    // A parent with the named children that gets its switch once they are all there.
    SceneObject* Switched(const std::vector<std::string>& children) {
        // The children go in before the component, which awakes as it is added to the active
        // parent and would miss later ones.
        SceneObject* parent = SceneObject::Create("Switch");
        for (const std::string& name : children) SceneObject::Create(name)->SetParent(parent, false);
        parent->AddComponent<SwitchObjectByLanguage>();
        return parent;
    }
    // Names come in child order, joined by commas, so a single expected name also proves that
    // every other child is hidden.
    static std::string Active(SceneObject* parent) {
        std::string out;
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->GetChild(i)->activeSelf()) out += (out.empty() ? "" : ",") + parent->GetChild(i)->name;
        return out;
    }

    std::shared_ptr<ScriptableJavaHost> host = std::make_shared<ScriptableJavaHost>();
    std::string channel;
    int channelCalls = 0;
};

TEST_F(LanguageTest, AwakeShowsOnlyTheChildrenOfTheContentLanguage) {
    struct Case {
        const char* name;
        RuntimePlatform platform;
        bool editor;
        SystemLanguage system;
        std::string channel;
        SystemLanguage settings; // the settings' Language before
        std::vector<std::string> children;
        const char* active;
        SystemLanguage settingsAfter;
    };
    const auto E = SystemLanguage::English;
    const auto C = SystemLanguage::Chinese;
    // A child without a mark is hidden too, like Frame, and neither Title@CN nor a bare cn counts
    // as @cn. On Android the result is written to the settings: chinese turns English into
    // Chinese, while other gives way to the device's English, which replaces Chinese. The editor
    // leaves the settings alone, ignores device and channel, and shows @en for Japanese.
    const Case cases[] = {
        {"english device", RuntimePlatform::LinuxPlayer, false, E, "", E, {"Title@cn", "Title@en", "Frame"}, "Title@en", E},
        {"marks are exact", RuntimePlatform::IPhonePlayer, false, SystemLanguage::ChineseSimplified, "", E,
         {"Title@CN", "Title@cn", "Title@en", "cn"}, "Title@cn", E},
        {"android channel answers chinese", RuntimePlatform::Android, false, E, "chinese", E,
         {"Title@cn", "Title@en"}, "Title@cn", C},
        {"android channel falls back to the device", RuntimePlatform::Android, false, E, "other", C,
         {"Title@cn", "Title@en"}, "Title@en", E},
        {"editor reads the settings", RuntimePlatform::LinuxEditor, true, E, "english", C, {"A@cn", "A@en"}, "A@cn", C},
        {"editor with another language", RuntimePlatform::LinuxEditor, true, C, "", SystemLanguage::Japanese,
         {"A@cn", "A@en"}, "A@en", SystemLanguage::Japanese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device(c.platform, c.editor, c.system);
        channel = c.channel;
        SettingReader::Asset()->Language = c.settings;
        // Counted per case: an Android case with two children must end at 2, the rest at 0, even
        // the editor case whose channel holds english.
        channelCalls = 0;
        SceneObject* parent = Switched(c.children);
        EXPECT_EQ(Active(parent), c.active);
        EXPECT_EQ(SettingReader::Asset()->Language, c.settingsAfter);
        // On Android the language is asked afresh for every child.
        EXPECT_EQ(channelCalls, c.platform == RuntimePlatform::Android ? static_cast<int>(c.children.size()) : 0);
        Object::DestroyImmediate(parent);
    }
}

TEST_F(LanguageTest, ScriptsFindTheVariantOfANamedChildInactiveOnesIncluded) {
    Device(RuntimePlatform::IPhonePlayer, false, SystemLanguage::Chinese);
    SceneObject* guest = Switched({"BubbleTxt@cn", "BubbleTxt@en", "Head"});
    SceneObject* deep = SceneObject::Create("Name@cn");
    // The lookup has to put @cn at the end of the whole path, so Head/Name finds Name@cn under the
    // unmarked Head.
    deep->SetParent(guest->FindChild("Head"), false);
    // Awake left this child visible, so it is hidden by hand to show that the lookup does not skip
    // inactive objects.
    guest->FindChild("BubbleTxt@cn")->SetActive(false);
    // Switched names every parent Switch; the script finds this one by its new name.
    guest->name = "Guest";
    touchtest::ToolkitScript script;
    EXPECT_TRUE(script.Run(R"(
        assert(SwitchObjectByLanguage.GetLanguage() == "chinese")
        local guest = SceneObject.Find("Guest")
        local s = guest:GetComponent("SwitchObjectByLanguage")
        local bubble = s:GetTargetLanguageObject("BubbleTxt")
        assert(bubble ~= nil and bubble.name == "BubbleTxt@cn" and not bubble.activeSelf)
        assert(s:GetTargetLanguageObject("Head/Name").name == "Name@cn")
        assert(s:GetTargetLanguageObject("Missing") == nil)
        local made = SwitchObjectByLanguage()
        assert(made.gameObject.name == "SwitchObjectByLanguage")
    )"));
}

TEST_F(LanguageTest, TheToggleSwapsMenuAndPanel) {
    SceneObject* menu = SceneObject::Create("Menu");
    SceneObject* panel = SceneObject::Create("Panel");
    // This scene object carries both components; inside this test its name hides the fixture's
    // Java host.
    SceneObject* host = SceneObject::Create("Switcher");
    auto* toggle = host->AddComponent<Toggle>();
    // Starting from off makes the SetIsOn(true) below a real change, which is what drives the
    // swap.
    toggle->SetIsOnWithoutNotify(false);
    auto* swap = host->AddComponent<SwitchPanels>();
    swap->Menu = Ref<SceneObject>(menu);
    swap->Panel = Ref<SceneObject>(panel);
    EXPECT_TRUE(menu->activeSelf()); // the toggle's state at start is not applied
    EXPECT_TRUE(panel->activeSelf());
    toggle->SetIsOn(true);
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    toggle->SetIsOn(false);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
}

} // namespace

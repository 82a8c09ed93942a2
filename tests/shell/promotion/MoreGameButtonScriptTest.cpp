// The more-games entry button: the picture per language and its script face.
#include <string>

#include "core/config/I18N.h"
#include "engine/runtime/ApplicationURL.h"
#include "engine/setup/EngineClasses.h"
#include "engine/ui/RawImage.h"
#include "shell/promotion/MoreGameButtonScript.h"
#include "tests/shell/promotion/MoreGameTestSupport.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using namespace moregame_test;

// Checks the small more-games button from C++ and from Lua: which language picture Show turns on,
// that Show and Hide return the button itself, and that scripts can create it and set its fields.
// MakeButton builds a button with both pictures under the canvas. The C++ test runs it through
// both languages and both starting states, while the Lua test finds the built button by name in
// the scene.
class MoreGameButtonScriptTest : public MoreGameFixture {
protected:
    MoreGameButtonScript* MakeButton(bool active) {
        SceneObject* o = SceneObject::Create("MoreGameButton");
        o->SetParent(canvas->gameObject(), false);
        o->AddComponent<RectTransform>();
        auto* button = o->AddComponent<MoreGameButtonScript>();
        for (const char* name : {"zh", "en"}) {
            SceneObject* picture = SceneObject::Create(name);
            picture->SetParent(o, false);
            picture->AddComponent<RectTransform>();
            (std::string(name) == "zh" ? button->zh : button->en) = Ref<RawImage>(picture->AddComponent<RawImage>());
        }
        // The state is set last, after the pictures are wired, so a hidden button is still
        // complete.
        o->SetActive(active);
        return button;
    }
};

TEST_F(MoreGameButtonScriptTest, ShowPicksThePictureOfTheLanguageAndLeavesTheButtonAsItWas) {
    struct Case {
        const char* language;
        bool buttonActive;
        bool zh, en;
    };
    const Case cases[] = {
        {"english", false, false, true},
        {"english", true, false, true},
        {"chinese", false, true, false},
        {"chinese", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.buttonActive ? ", shown" : ", hidden"));
        // The language must change before the text table is loaded again below; in the other order
        // each row would run with the language of the row before.
        language = c.language;
        I18N::Font(false); // the text table takes the channel's language
        MoreGameButtonScript* button = MakeButton(c.buttonActive);
        EXPECT_EQ(button->isChinese(), c.zh);
        EXPECT_EQ(button->Show(), button);
        // activeSelf is the object's own flag, so the choice can be read even while the button
        // above it is hidden.
        EXPECT_EQ(button->zh->gameObject()->activeSelf(), c.zh);
        EXPECT_EQ(button->en->gameObject()->activeSelf(), c.en);
        EXPECT_EQ(button->gameObject()->activeSelf(), c.buttonActive);
        EXPECT_EQ(button->Hide(), button);
        EXPECT_FALSE(button->gameObject()->activeSelf());
    }
}

TEST_F(MoreGameButtonScriptTest, ScriptsMakeAndWireTheButton) {
    scripttest::ScriptClassTest lua{[](lua::ClassList& classes) {
        AddEngineClasses(classes);
        AddCoreClasses(classes);
        AddShellClasses(classes);
    }};
    // Made before the script runs, because the script looks it up by its object name.
    MoreGameButtonScript* made = MakeButton(true);
    // The first button has no pictures, so its Show calls also cover nil fields. The second gets
    // one picture in both fields, which the last check below relies on.
    lua.Exec(R"(
        local b = MoreGameButtonScript()
        b.DefaultURL = "https://store.example/more"
        clicks = 0
        b.OnClick = function() clicks = clicks + 1; Application.OpenURL(b.DefaultURL) end
        b.OnClick()
        assert(b.zh == nil and b.en == nil and b.DefaultIcon == nil and b.clickSound == nil and b.popupSound == nil)
        assert(b:Show() == b and b:Show(function() end) == b)
        assert(b:Hide() == b and not b.gameObject.activeSelf)
        local other = SceneObject.Find("MoreGameButton"):GetComponent("MoreGameButtonScript")
        other.en = other.zh
        other:Show()
    )");
    EXPECT_EQ(lua.Eval<int>("clicks"), 1);
    EXPECT_EQ(ApplicationURL::openedURLs(), std::vector<std::string>{"https://store.example/more"});
    EXPECT_TRUE(log.HasLine("OpenURL: https://store.example/more"));
    // Both fields now hold one object, so it ends up active only if the unused picture is switched
    // off before the chosen one is switched on.
    EXPECT_EQ(made->en, made->zh);
    EXPECT_TRUE(made->zh->gameObject()->activeSelf()); // one picture as both: in English it ends shown
}

} // namespace

// The catalogue as scripts reach it, in a real interpreter.
#include <gtest/gtest.h>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/setup/EngineClasses.h"
#include "packages/PackageBindings.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptClassTest.h"
#include "tests/support/TestFiles.h"

namespace {

// A script coroutine and the C++ frame loop work in turn here. The script starts the load and
// yields on it, the loop steps the runtime until the script's flag is set, and a second script
// then checks what the load left behind.
TEST(SummaryModelScript, ScriptsLoadAndReadTheCatalogue) {
    test_support::LogCapture log;
    package_test::PackageTestFolders folders;
    RegisterPackageTypes();
    // The gameconfig block uses the Key/Value array form, yet the script below looks the game up
    // by key. The adPic entry leaves out its type, so the script must see the default "image".
    test_support::WriteFile(folders.Shipped() / "summary_en.json", R"({
        "appver": "3.0", "disableInReview": "rateus,share", "gamelist": ["Game001"],
        "banner": [{"app": "Game001", "filename": "b.png", "version": 2}],
        "mainapp": {"version": 11},
        "gameconfig": [{"Key": "Game001", "Value": {"version": 5, "icon": {"filename": "i.png", "version": 1},
                                                   "adPic": [{"filename": "a.png", "subtype": "top"}]}}],
        "hotfixInfo": {"url": "http://127.0.0.1:1/fix/p.zip", "luaCmd": "", "md5": "AB"},
        "infoVersion": 42})");
    scripttest::ScriptClassTest script([](engine::lua::ClassList& c) {
        engine::AddEngineClasses(c);
        AddPackageClasses(c);
    });
    // The script finds this object by name and needs a component on it to own the coroutine, so
    // both must exist before the first Exec.
    engine::SceneObject::Create("loader")->AddComponent<engine::Component>();
    // DONE is a global because later Exec and Eval calls must see it, while a local ends with its
    // chunk.
    script.Exec(R"(
        assert(SummaryModel.Instance == nil and SummaryModel.isLoadFinish == false)
        local owner = SceneObject.Find("loader"):GetComponent(Component)
        DONE = false
        owner:StartCoroutine(function()
            coroutine.yield(SummaryModel.Load("mainapp"))
            DONE = true
        end)
    )");
    // At most ten frames are stepped. If the load has not ended by then, the loop stops anyway and
    // the assert on DONE fails in the next script.
    for (int i = 0; i < 10 && !script.Eval<bool>("DONE"); ++i) folders.Runtime().Step(1.0f / 60);
    // Lists seen from script count from 0 and carry Count. An absent text reads as "" and an
    // absent object as nil. The "4.0" answer replaces the whole catalogue, so mainapp is nil
    // afterwards, and the broken text does not bring it back. The folder check compares the last
    // 14 characters, the exact length of "/Game001/icon/".
    script.Exec(R"(
        assert(DONE and SummaryModel.isLoadFinish)
        local m = SummaryModel.Instance
        assert(m.appver == "3.0" and m.infoVersion == 42 and m.gamelist[0] == "Game001")
        assert(m.banner[0].app == "Game001" and m.banner[0].version == 2 and m.banner[0].url_prefix == "")
        assert(m.mainapp.version == 11 and m.extendResInfo == nil)
        assert(m.hotfixInfo.url == "http://127.0.0.1:1/fix/p.zip" and m.hotfixInfo.md5 == "AB")
        local g = m.gameconfig["Game001"]
        assert(g.version == 5 and g.icon.filename == "i.png" and g.adPic[0].type == "image")
        assert(g.adPic[0].subtype == "top" and g.adPic.Count == 1)
        assert(m:GetAppResInfo("Game001").version == 5 and m:GetAppResInfo("none") == nil)
        assert(m:DisabledThisInReview("share") and m:DisabledThisInReview("eus,s") and not m:DisabledThisInReview("x"))
        assert(SummaryModel.HandleJson('{"appver": "4.0"}') and SummaryModel.Instance.appver == "4.0")
        assert(not SummaryModel.HandleJson("{broken"))
        assert(SummaryModel.Instance.mainapp == nil)
        assert(GamePath.GetIconFolder("Game001"):sub(-14) == "/Game001/icon/")
        assert(GamePath.GetAdPicFolder("../x") == "")
        local info = AppResInfo()
        info.showName = "名字"
        assert(info.showName == "名字" and info.version == 0 and MainAppResInfo().url_prefix == "")
    )");
}

} // namespace

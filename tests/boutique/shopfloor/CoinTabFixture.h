#pragma once
// The shop floor with its coin counter: the counter at world (6, 4) with its label, the coin template in the
// game folder (a picture renderer and the Coin component), and the sorting layer coins fly on.
#include <string>
#include <vector>

#include "boutique/shopfloor/Coin.h"
#include "boutique/shopfloor/CoinTab.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Log.h"
#include "engine/ui/SortingLayer.h"
#include "engine/ui/Text.h"
#include "tests/boutique/decoration/ShopFloorFixture.h"

namespace shopfloortest {

inline const std::string COIN_PATH = "Contents/P001Main/Prefabs/Coin.prefab";
inline const Vector3 COUNTER_AT(6, 4, 0);

inline const char* COIN_TEMPLATE = R"({"name": "Coin",
  "components": [{"type": "SpriteRenderer"},
                 {"type": "Coin", "fields": {
                    "SpriteRenderer": {"path": "", "component": "SpriteRenderer"},
                    "FlyDuration": 0.1, "StandardScalePosY": 1.5, "PerPosYScaleChange": 0.05}}]})";

class CoinTabFixture : public ShopFloorFixture {
protected:
    CoinTabFixture() {
        RegisterRenderTypes(); // the coin template's picture renderer
        if (SortingLayer::NameToID(Coin::FLY_SORTING_LAYER) == 0) SortingLayer::Add(Coin::FLY_SORTING_LAYER);
        GameDataManager::Instance()->SetCoin(0); // the preferences outlive a test
    }
    ~CoinTabFixture() override {
        if (m_listener) Log::RemoveListener(m_listener);
    }

    static void RegisterCoinTemplate() {
        std::string error;
        auto t = Template::Parse(COIN_TEMPLATE, "Coin", &error);
        ASSERT_TRUE(t) << error;
        Resources::Register(GAME + "Contents/P001Main/Prefabs/Coin", t, Template::KIND);
    }
    // The template is missing until the first request for it has failed (its error logged).
    void RegisterCoinTemplateAfterFirstFailure() {
        m_listener = Log::AddListener([this](const LogMessage& m) {
            if (m.type != LogType::Error || m_registeredLate || m.text.rfind("Load " + COIN_PATH + " failed", 0) != 0)
                return;
            m_registeredLate = true;
            RegisterCoinTemplate();
        });
    }

    // The floor and its counter, woken; the counter's label follows the model from then on.
    CoinTab* MakeCounter(bool withTemplate = true) {
        if (withTemplate) RegisterCoinTemplate();
        if (!scene) MakeScene();
        SceneObject* o = SceneObject::Create("CoinTab");
        o->SetActive(false);
        o->transform()->SetPosition(COUNTER_AT);
        label = Child(o, "Value")->AddComponent<Text>();
        tab = o->AddComponent<CoinTab>();
        tab->CoinPrefabPath = COIN_PATH;
        tab->CoinValueTxt = label;
        scene->CoinTab = tab;
        o->SetActive(true);
        return tab;
    }

    // Coins made at a holder object at world (-2, 0), in its local square (0, 0)-(1, 1).
    std::vector<Ref<Coin>> Drop(int number) {
        if (!holder) holder = SceneObject::Create("Holder")->transform();
        holder->SetPosition(Vector3(-2, 0, 0));
        std::vector<Ref<Coin>> made;
        tab->CreateCoin(holder, number, Rect(0, 0, 1, 1), [&made](std::vector<Ref<Coin>> coins) { made = coins; });
        return made;
    }

    static int Credits(const std::vector<std::string>& sounds) {
        int n = 0;
        for (const std::string& s : sounds) n += s == Coin::FLY_SOUND;
        return n;
    }

    CoinTab* tab = nullptr;
    Text* label = nullptr;
    Transform* holder = nullptr;

private:
    int m_listener = 0;
    bool m_registeredLate = false;
};

} // namespace shopfloortest

#pragma once
// The shop floor's coin counter: its label follows the saved coin total, it creates the coin objects lying at a
// mannequin from the coin template, and it hides the resting coins while the player decorates.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

class Coin;
class GameDataManager;

class CoinTab : public engine::Component {
public:
    using CoinRefs = std::vector<engine::Ref<Coin>>;
    using CreatedCallback = std::function<void(CoinRefs)>;
    // The bobbing: up by this much and back, this long each way, started at a random time up to the phase.
    static constexpr float BREATH_HEIGHT = 0.2f;
    static constexpr float BREATH_SECONDS = 0.5f;
    static constexpr float BREATH_MAX_PHASE = 1.0f;

    std::string CoinPrefabPath;
    engine::Ref<engine::Text> CoinValueTxt;
    CoinRefs CoinList;

    // Requests the coin template `number` times and puts each copy at a uniform point of the area (x min,
    // y min, width, height in the parent's space). Once every request has settled, onCreated gets the coins
    // that exist; a template that failed is logged and left out. Nothing (no callback) for number <= 0.
    void CreateCoin(engine::Transform* parent, int number, engine::Rect randomLocalArea, CreatedCallback onCreated);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("CoinPrefabPath", CoinPrefabPath);
        v("CoinValueTxt", CoinValueTxt);
    }

    static void Bind(engine::lua::ClassBuilder<CoinTab>& c);

private:
    void ShowTotal();
    // Makes one coin from the loaded template; none when the template has no Coin.
    Coin* PlaceCoin(const std::shared_ptr<engine::Object>& loaded, engine::Transform* parent, const engine::Rect& area);

    std::weak_ptr<GameDataManager> m_model;
};

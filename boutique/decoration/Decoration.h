#pragma once
// Every shop-floor object that shows a decoration (ground, wall, placed decorations, mannequins): the picture
// renderer, the decoration kind, the saved record and the main picture loaded by a path relative to the game
// folder. Ground and wall use it as it is; the movable decorations derive from it and override its steps.
#include <functional>
#include <memory>
#include <string>

#include "boutique/model/DecorationData.h"
#include "boutique/model/GameDataManager.h"
#include "engine/lua/BindFwd.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Decoration : public engine::Component {
public:
    using Record = ::DecorationData;

    engine::Ref<engine::SpriteRenderer> Sprite;
    GameDataManager::EDecorationType Type = GameDataManager::EDecorationType::None;
    std::shared_ptr<Record> DecorationData;

    void Awake() final;

    // The seven steps, in this order of slots.
    virtual void BeginAwake() {}
    virtual void LateAwake() {}
    virtual void Initialize() {}
    virtual void LateInitialize() {}
    virtual void SetSpritePath(const std::string& path);
    virtual void SetData(std::shared_ptr<Record> record);
    // Loads the main picture onto Sprite; onLoaded runs once an object arrived (a sprite or not).
    virtual void LoadMainSprite(std::function<void()> onLoaded = nullptr);

    const std::string& GetMainSpritePath() const { return m_mainSpritePath; }

    // The kind named by the second ':' field of a config key ("P001:Mannequin:003"); None otherwise.
    static GameDataManager::EDecorationType TypeOfConfigKey(const std::string& configKey);

    template <class V>
    void VisitFields(V& v) {
        v("Sprite", Sprite);
        v("Type", Type);
    }

    static void Bind(engine::lua::ClassBuilder<Decoration>& c);

protected:
    // Called when the main picture failed to load (after the failure is logged).
    virtual void OnMainSpriteFailed() {}
    // Puts a loaded picture on the renderer: none when the object is not a sprite.
    static void ShowLoaded(const engine::Ref<engine::SpriteRenderer>& renderer, const std::shared_ptr<engine::Object>& loaded);
    // Loads a picture by its path relative to the game folder; onLoaded gets what arrived (a sprite or another
    // object). A failure is logged, then onFailed runs. Neither runs once this component is gone.
    void LoadSpriteAt(const std::string& path, std::function<void(std::shared_ptr<engine::Object>)> onLoaded,
                      std::function<void()> onFailed = nullptr);

    std::string m_mainSpritePath;
};

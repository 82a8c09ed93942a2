/*
 * Holds what shop-floor decorations share: reading the kind out of a config key, keeping the saved
 * record, and loading pictures asynchronously onto a renderer. SetSpritePath stores the path and
 * starts the load; LoadMainSprite goes through LoadSpriteAt, which reports back through callbacks,
 * and ShowLoaded puts the result on the renderer. Derived classes change the virtual steps but
 * reuse the same loading path.
 */
#include "boutique/decoration/Decoration.h"
#include "engine/scene/SceneObject.h"

#include "boutique/decoration/LoadFailure.h"
#include "engine/assets/Sprite.h"
#include "engine/lua/ClassBuilder.h"
#include "packages/loading/ResourcesManager.h"

void Decoration::Awake() {
    BeginAwake();
    LateAwake();
}

void Decoration::SetSpritePath(const std::string& path) {
    // The path must be stored first, because LoadMainSprite takes no path and reads this member.
    m_mainSpritePath = path;
    LoadMainSprite();
}

GameDataManager::EDecorationType Decoration::TypeOfConfigKey(const std::string& configKey) {
    const std::size_t first = configKey.find(':');
    if (first == std::string::npos) return GameDataManager::EDecorationType::None;
    const std::size_t second = configKey.find(':', first + 1);
    // For "P001:Mannequin:003" the colons are at 4 and 14, so 9 characters from position 5 give
    // "Mannequin". Without a second colon the rest of the key is taken.
    return GameDataManager::GetEDecorationTypeByString(
        std::string_view(configKey).substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
}

void Decoration::SetData(std::shared_ptr<Record> record) {
    DecorationData = std::move(record);
    Type = DecorationData ? TypeOfConfigKey(DecorationData->ConfigKey) : GameDataManager::EDecorationType::None;
}

void Decoration::LoadSpriteAt(const std::string& path, std::function<void(std::shared_ptr<engine::Object>)> onLoaded,
                              std::function<void()> onFailed) {
    // The load can finish after this component is gone. Both handlers test this reference before
    // calling back, which is why callers may capture a plain this in the callbacks they pass.
    engine::Ref<Decoration> self(this);
    ResourcesManager::LoadByRelativePathPromise(std::string("Sprite"), path, nullptr)
        .Done(
            [self, onLoaded = std::move(onLoaded)](const std::shared_ptr<engine::Object>& loaded) {
                if (self) onLoaded(loaded);
            },
            [self, path, onFailed = std::move(onFailed)](const engine::PromiseError& e) {
                LogLoadFailure(path, e.message());
                if (self && onFailed) onFailed();
            });
}

void Decoration::ShowLoaded(const engine::Ref<engine::SpriteRenderer>& renderer,
                            const std::shared_ptr<engine::Object>& loaded) {
    // The cast gives null for anything that is not a sprite, so such a result clears the picture
    // already shown.
    if (engine::SpriteRenderer* r = renderer.Get()) r->sprite = std::dynamic_pointer_cast<engine::Sprite>(loaded);
}

void Decoration::LoadMainSprite(std::function<void()> onLoaded) {
    LoadSpriteAt(
        m_mainSpritePath,
        [this, onLoaded = std::move(onLoaded)](const std::shared_ptr<engine::Object>& loaded) {
            ShowLoaded(Sprite, loaded);
            // A null result has cleared the renderer by now but does not count as an arrival, so
            // onLoaded is skipped.
            if (loaded && onLoaded) onLoaded();
        },
        [this] { OnMainSpriteFailed(); });
}

void Decoration::Bind(engine::lua::ClassBuilder<Decoration>& c) {
    c.Base<engine::Component>();
    c.Constructor([] { return engine::SceneObject::Create("Decoration")->AddComponent<Decoration>(); });
    c.Method("Initialize", [](Decoration& d) { d.Initialize(); });
    c.Method("LateInitialize", [](Decoration& d) { d.LateInitialize(); });
    c.Method("GetMainSpritePath", &Decoration::GetMainSpritePath);
    c.Method("SetSpritePath", [](Decoration& d, const std::string& path) { d.SetSpritePath(path); });
    c.Method("SetData", [](Decoration& d, std::shared_ptr<Record> record) { d.SetData(std::move(record)); });
    c.Field("Sprite", &Decoration::Sprite);
    c.Field("Type", &Decoration::Type);
    c.Field("DecorationData", &Decoration::DecorationData);
}

#pragma once
// A still picture from the shipped data folder over the whole screen, drawn by a camera of its own above every
// other camera, so it stays up while scenes load underneath. At most one splash is shown at a time; Hide fades
// it out and forgets it at once, so a new one may be shown while the old one still fades.
#include <memory>
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Material;
class SceneObject;
class Texture2D;
} // namespace engine

class StaticSplash : public engine::Component {
public:
    static void Bind(engine::lua::ClassBuilder<StaticSplash>& c);
    static void RegisterType();

    static constexpr const char* OBJECT_NAME = "__StaticSplash__";
    static constexpr const char* QUAD_NAME = "__splashQuad";
    static constexpr const char* SHADER_NAME = "KXShader/Color";
    static constexpr float CAMERA_DEPTH = 99.0f;
    static constexpr float FADE_DELAY = 0.15f;
    static constexpr float FADE_DURATION = 0.3f;
    // The longest a picture read through a web request may block the frame, in seconds of real time.
    static constexpr int WEB_READ_SECONDS = 3;

    // Shows a splash with the pictures of this folder (relative to the shipped data folder).
    static void Show(const std::string& folder);
    // Fades the current splash out.
    static void Hide();

    // The splash shown now, none during a fade or without one.
    static StaticSplash* Current();
    // The folder given to the last Show.
    static std::string LastSplashPath();
    // "Default-Landscape" when the screen is wider than high, else "Default-Portrait".
    static std::string PictureName(int screenWidth, int screenHeight);

    engine::SceneObject* mSplashQuad = nullptr;

    void Awake() override;

    // The quad's material and the picture on it (none without a picture).
    std::shared_ptr<engine::Material> QuadMaterial() const { return m_material; }
    std::shared_ptr<engine::Texture2D> Picture() const { return m_picture; }

private:
    // Reads and decodes the picture for the current screen; none when it is missing, unreadable or late.
    static std::shared_ptr<engine::Texture2D> LoadPicture();
    void StartFade();

    std::shared_ptr<engine::Material> m_material;
    std::shared_ptr<engine::Texture2D> m_picture;
};

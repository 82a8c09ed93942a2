#pragma once
// The launch scene's screen. When it starts it picks the Chinese or the English panel (bar, riding figure and
// loading text), shows the health notice when the settings ask for it, fills the publication-licence lines
// (Chinese panel only) and measures its bar; from then on the start-up scripts advance the bar with
// ProgressTo, and the figure rides on the bar's filled edge.
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class LaunchSceneScript : public engine::Component {
public:
    static constexpr const char* LOADING_KEY = "LOADING";
    static constexpr float PROGRESS_SECONDS = 0.3f;
    static constexpr float TEXT_STEP_SECONDS = 0.5f;

    // Set on the component in the scene.
    engine::Ref<engine::RectTransform> Panel_EN;
    engine::Ref<engine::RectTransform> Panel_CN;
    engine::Ref<engine::Slider> ProgressBar_CN;
    engine::Ref<engine::Slider> ProgressBar_EN;
    engine::Ref<engine::skeleton::SkeletonGraphic> Loading_CN;
    engine::Ref<engine::skeleton::SkeletonGraphic> Loading_EN;
    engine::Ref<engine::Text> LoadingText_CN;
    engine::Ref<engine::Text> LoadingText_EN;
    engine::Ref<engine::Text> HealthText;
    engine::Ref<engine::Text> CopyRightText;
    // The chosen panel's parts and what the start measured.
    engine::Ref<engine::Slider> ProgressBar;
    engine::Ref<engine::skeleton::SkeletonGraphic> Loading;
    engine::Ref<engine::Text> LoadingText;
    engine::Vector2 sourcePos;
    float progressBarWidth = 0.0f;
    std::string loadingStr;
    int loadingStrLength = 0;
    int updateCount = 0;

    // Tweens the chosen bar to p (0 to 1) over 0.3 s; the figure follows each step. Earlier tweens go on.
    void ProgressTo(float p);
    // The loading word, shown less its last three characters, then two, one and none, every 0.5 s; the screen
    // starts it once it is set up.
    engine::Routine UpdateText();
    // The text UpdateText shows at a step: the first (length - 3 + step mod 4) UTF-16 units of the word, never
    // fewer than none.
    static std::string LoadingTextAt(const std::string& word, int step);

    void Start() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("Panel_EN", Panel_EN);
        v("Panel_CN", Panel_CN);
        v("ProgressBar_CN", ProgressBar_CN);
        v("ProgressBar_EN", ProgressBar_EN);
        v("Loading_CN", Loading_CN);
        v("Loading_EN", Loading_EN);
        v("LoadingText_CN", LoadingText_CN);
        v("LoadingText_EN", LoadingText_EN);
        v("HealthText", HealthText);
        v("CopyRightText", CopyRightText);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<LaunchSceneScript>& c);

private:
    engine::Routine SetUp();
};

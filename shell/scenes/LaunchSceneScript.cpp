/*
 * Sets up the launch screen for one language and keeps its progress display moving. Start runs
 * SetUp, which copies the chosen panel's parts into ProgressBar, Loading and LoadingText, measures
 * them and then starts the UpdateText loop. ProgressTo relies on what SetUp chose and measured:
 * before that there is no chosen bar and a call does nothing. OnDestroy stops the tweens that
 * ProgressTo left running on the bar.
 */
#include "shell/scenes/LaunchSceneScript.h"

#include <algorithm>

#include "core/config/I18N.h"
#include "core/config/SettingReader.h"
#include "core/services/CryptUtilsTextEncoding.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "shell/scenes/SliderProgress.h"

void LaunchSceneScript::Start() { StartRoutine(SetUp()); }

engine::Routine LaunchSceneScript::SetUp() {
    const SettingAsset* settings = SettingReader::Asset();
    // A missing settings asset counts as a notice that is switched off.
    const bool healthNotice = settings && settings->showHealthNotice;
    if (HealthText) HealthText->gameObject()->SetActive(healthNotice);

    const bool chinese = I18N::isChinese();
    ProgressBar = chinese ? ProgressBar_CN : ProgressBar_EN;
    Loading = chinese ? Loading_CN : Loading_EN;
    LoadingText = chinese ? LoadingText_CN : LoadingText_EN;
    if (Panel_CN) Panel_CN->gameObject()->SetActive(chinese);
    if (Panel_EN) Panel_EN->gameObject()->SetActive(!chinese);

    loadingStr = I18N::Get(LOADING_KEY);
    if (LoadingText) LoadingText->SetFont(I18N::Font(true));
    loadingStrLength = static_cast<int>(core::text::Utf8ToUtf16(loadingStr).size());

    // The licence lines belong to the Chinese panel only.
    if (CopyRightText)
        CopyRightText->SetText(chinese && settings && settings->showTavroGameCode ? settings->GetCopyRightString()
                                                                                  : std::string());

    // The figure's place at bar value 0. ProgressTo adds the bar's travelled width to it, so it is
    // read before a tween moves the figure.
    if (Loading) sourcePos = Loading->rectTransform()->anchoredPosition();
    if (ProgressBar)
        if (auto* rect = ProgressBar->gameObject()->GetComponent<engine::RectTransform>())
            progressBarWidth = rect->rect().width;
    co_await engine::NextFrame{};
    // The loading word animates for as long as the screen is up.
    StartRoutine(UpdateText());
}

void LaunchSceneScript::ProgressTo(float p) {
    engine::Slider* bar = ProgressBar.Get();
    if (!bar) return;
    // The tween's callback can run after the screen or the slider is gone, so it holds references
    // it can test instead of raw pointers.
    engine::Ref<engine::Slider> barRef(bar);
    engine::Ref<LaunchSceneScript> self(this);
    TweenSliderTo(bar, p, PROGRESS_SECONDS)
        ->OnUpdate([self, barRef] {
            LaunchSceneScript* screen = self.Get();
            if (!screen || !barRef) return;
            engine::skeleton::SkeletonGraphic* figure = screen->Loading.Get();
            if (!figure) return;
            engine::RectTransform* rect = figure->rectTransform();
            if (!rect) return;
            // The position follows the slider's present value, not p, so the figure stays on the
            // bar's edge in the middle of a tween. With sourcePos.x at -300, a width of 600 and a
            // value of 0.5, x becomes 0.
            rect->SetAnchoredPosition(engine::Vector2(
                screen->sourcePos.x + barRef->value() * screen->progressBarWidth, screen->sourcePos.y));
        });
}

std::string LaunchSceneScript::LoadingTextAt(const std::string& word, int step) {
    std::u16string units = core::text::Utf8ToUtf16(word);
    // The step is folded into 0 to 3 even when negative, because the C++ remainder keeps the sign:
    // -1 gives 3. A word of 10 units shows 7, 8, 9, 10 and then 7 again; one of 2 units shows 0,
    // 0, 1 and 2.
    const int length = static_cast<int>(units.size());
    // A word under three characters would give a negative length at the first steps: show it from its start.
    const int shown = std::clamp(length - 3 + ((step % 4) + 4) % 4, 0, length);
    return core::text::Utf16ToUtf8(std::u16string_view(units).substr(0, static_cast<std::size_t>(shown)));
}

engine::Routine LaunchSceneScript::UpdateText() {
    for (;;) {
        // Checked at each tick, so the loop ends for good at the first one that finds the
        // component disabled or its object inactive.
        if (!isActiveAndEnabled()) co_return;
        if (LoadingText) LoadingText->SetText(LoadingTextAt(loadingStr, updateCount));
        ++updateCount;
        co_await engine::WaitForSeconds{TEXT_STEP_SECONDS};
    }
}

void LaunchSceneScript::OnDestroy() {
    // TweenSliderTo targets its tweens at the slider, so the slider is the key that finds them
    // here.
    if (engine::Slider* bar = ProgressBar.Get()) engine::Tweens::Kill(bar, false);
}

void LaunchSceneScript::RegisterType() {
    engine::ComponentRegistry::Register<LaunchSceneScript>("LaunchSceneScript");
}

void LaunchSceneScript::Bind(engine::lua::ClassBuilder<LaunchSceneScript>& c) {
    c.Base<engine::Component>();
    // A component needs an object to live on, so a script's constructor call creates one and
    // returns the component added to it.
    c.Constructor([] { return engine::SceneObject::Create("LaunchSceneScript")->AddComponent<LaunchSceneScript>(); });
    c.Method("ProgressTo", &LaunchSceneScript::ProgressTo);
    // Scripts get the references set in the scene; the chosen ones that SetUp fills are not bound.
    c.Field("Panel_EN", &LaunchSceneScript::Panel_EN);
    c.Field("Panel_CN", &LaunchSceneScript::Panel_CN);
    c.Field("ProgressBar_CN", &LaunchSceneScript::ProgressBar_CN);
    c.Field("ProgressBar_EN", &LaunchSceneScript::ProgressBar_EN);
    c.Field("Loading_CN", &LaunchSceneScript::Loading_CN);
    c.Field("Loading_EN", &LaunchSceneScript::Loading_EN);
    c.Field("LoadingText_CN", &LaunchSceneScript::LoadingText_CN);
    c.Field("LoadingText_EN", &LaunchSceneScript::LoadingText_EN);
    c.Field("HealthText", &LaunchSceneScript::HealthText);
    c.Field("CopyRightText", &LaunchSceneScript::CopyRightText);
}

/*
 * Runs a three-digit entry check. StartUp draws the target digits, shows them as localised words
 * and hooks the number buttons; each accepted tap then puts a digit into displayNums at clickCount
 * and redraws the slots. The third tap compares the text in the slots with the target. A match
 * closes the panel and reports from its close event, while a mismatch ends in ClearEntry.
 */
#include "shell/panels/ParentControlScript.h"

#include <charconv>

#include "core/config/I18N.h"
#include "core/services/Extensions.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/math/Random.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/panels/PanelText.h"

namespace {

// Fills the marks {0}, {1} and {2} one after another, replacing the first occurrence of each. A
// mark absent from the format is skipped, so a translation may place the words in another order.
std::string Format3(std::string format, const std::array<std::string, 3>& words) {
    for (int i = 0; i < 3; ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        if (auto at = format.find(mark); at != std::string::npos) format.replace(at, mark.size(), words[i]);
    }
    return format;
}

} // namespace

void ParentControlScript::Show(bool, engine::Transform* tran) {
    // The origin is kept because OnDigitClicked later hands it to Close.
    mOrigin = engine::Ref<engine::Transform>(tran);
    Open(tran);
}

std::array<int, ParentControlScript::DIGITS> ParentControlScript::GenerateNums() {
    std::array<int, DIGITS> nums{};
    for (int& n : nums) n = engine::Random::Range(0, 10);
    return nums;
}

std::string ParentControlScript::GetDisplay(int index) const {
    // -1 marks a slot not filled yet; an index outside 0 to 2 reads as blank too, which keeps the
    // array access in range.
    if (index < 0 || index >= DIGITS || displayNums[index] == -1) return " ";
    return std::to_string(displayNums[index]);
}

bool ParentControlScript::ValidateInput(const std::string& text) const {
    // Compared as text, so leading zeros count: targets 0, 4, 7 need "047", and an entry with a
    // blank in it fails.
    return text == std::to_string(targetNums[0]) + std::to_string(targetNums[1]) + std::to_string(targetNums[2]);
}

engine::Routine ParentControlScript::StartUp() {
    PanelText::SetBold(title1.Get(), I18N::Get("PARENT_VERIFY"));
    PanelText::SetBold(title2.Get(), I18N::Get("NUM_CONTINUE"));
    // The digits must be drawn before the words are built, since each word's key comes from its
    // digit: 7 looks up "NUM_7".
    targetNums = GenerateNums();
    for (auto& slot : displayText)
        if (slot) slot->SetText("");
    std::array<std::string, DIGITS> words;
    for (int i = 0; i < DIGITS; ++i) words[i] = I18N::Get("NUM_" + std::to_string(targetNums[i]));
    if (targetTexts) targetTexts->SetText(Format3(I18N::isChinese() ? CHINESE_WORDS_FORMAT : WORDS_FORMAT, words));
    // The click handlers hold a Ref and look the panel up on each click, so a click after the
    // panel is gone does nothing.
    engine::Ref<ParentControlScript> self(this);
    for (auto& button : numBtns) {
        if (!button) continue;
        Extensions::OnUpClick(button->gameObject(), [self](engine::SceneObject* go, engine::PointerEventData&) {
            if (ParentControlScript* panel = self.Get()) panel->OnDigitClicked(go);
        }, true);
    }
    engine::Routine base = BasePanel::StartUp();
    co_await std::move(base);
}

void ParentControlScript::OnDigitClicked(engine::SceneObject* button) {
    // clickCount is exposed to Lua as well, so its range is checked before it indexes displayNums.
    if (!button || clickCount < 0 || clickCount >= DIGITS) return;
    int digit = -1;
    const std::string& name = button->name;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), digit);
    // The whole name must parse as one number from 0 to 9: "7" passes, while "7a" leaves text
    // over, "12" is too large and an empty name gives an error.
    if (ec != std::errc() || end != name.data() + name.size() || digit < 0 || digit > 9) {
        engine::Log::Warning("Parent gate: the button '" + name + "' is not named by a digit");
        return;
    }
    PlaySound("button");
    displayNums[clickCount] = digit;
    ++clickCount;
    // All slots are redrawn, so after a first tap of 4 they read "4", " " and " ".
    for (int i = 0; i < DIGITS && i < static_cast<int>(displayText.size()); ++i)
        if (displayText[i]) displayText[i]->SetText(GetDisplay(i));
    if (clickCount < DIGITS) return;

    clickCount = 0;
    // The entry is read back from the slots and not from displayNums. A missing slot shortens the
    // text, so all three must be wired for a match.
    std::string entered;
    for (int i = 0; i < DIGITS && i < static_cast<int>(displayText.size()); ++i)
        if (displayText[i]) entered += displayText[i]->text();
    if (ValidateInput(entered)) {
        // The existing close handlers are copied, removed and called from one new handler, so that
        // validation is reported before they run: award sound, OnValidated(true), then the earlier
        // ones. They still run if the panel is gone or nobody listens for validation. This has to
        // be in place before Close is called.
        engine::Event<> earlier = OnClosed;
        OnClosed.Clear();
        engine::Ref<ParentControlScript> self(this);
        OnClosed.Add([self, earlier] {
            if (ParentControlScript* panel = self.Get(); panel && !panel->OnValidated.Empty()) {
                panel->PlaySound("award");
                panel->OnValidated.Invoke(true);
            }
            earlier.Invoke();
        });
        Close(mOrigin.Get());
        return;
    }
    // With no container there is nothing to shake, so the entry is cleared at once and without the
    // sound.
    if (!container) {
        ClearEntry();
        return;
    }
    engine::Ref<ParentControlScript> self(this);
    engine::Tweens::DoShakePosition(container.Get(), WRONG_SHAKE_SECONDS, engine::Vector3(WRONG_SHAKE_STRENGTH_X, 0, 0),
                                    WRONG_SHAKE_VIBRATO, WRONG_SHAKE_RANDOMNESS, false, true)
        ->OnComplete([self] {
            if (ParentControlScript* panel = self.Get()) {
                panel->PlaySound("wrong");
                panel->ClearEntry();
            }
        });
}

void ParentControlScript::ClearEntry() {
    for (auto& slot : displayText)
        if (slot) slot->SetText("");
    // Must stay in step with the blanked slots, because GetDisplay draws from these numbers on the
    // next tap.
    displayNums = {-1, -1, -1};
}

void ParentControlScript::RegisterType() {
    engine::ComponentRegistry::Register<ParentControlScript>("ParentControlScript");
}

void ParentControlScript::Bind(engine::lua::ClassBuilder<ParentControlScript>& c) {
    c.Base<BasePanel>();
    c.Method("Show", &ParentControlScript::Show);
    c.Event("OnValidated", &ParentControlScript::OnValidated);
    c.Field("title1", &ParentControlScript::title1);
    c.Field("title2", &ParentControlScript::title2);
    c.Field("targetTexts", &ParentControlScript::targetTexts);
    c.Field("clickCount", &ParentControlScript::clickCount);
    c.Method("GetDisplay", &ParentControlScript::GetDisplay);
    c.Method("ValidateInput", &ParentControlScript::ValidateInput);
}

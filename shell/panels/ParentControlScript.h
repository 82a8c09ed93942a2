#pragma once
// The parental gate: three random digits written as words, to be tapped in order on a pad of digit buttons
// (each button object named by its digit). The right entry closes the panel and reports success after the
// close; a wrong one shakes the panel sideways, plays "wrong" and clears the entry, the same digits still
// asked for. No limit on tries.
#include <array>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "shell/panels/BasePanel.h"

class ParentControlScript : public BasePanel {
public:
    static constexpr int DIGITS = 3;
    static constexpr float WRONG_SHAKE_SECONDS = 0.2f;
    static constexpr float WRONG_SHAKE_STRENGTH_X = 30.0f;
    static constexpr int WRONG_SHAKE_VIBRATO = 50;
    static constexpr float WRONG_SHAKE_RANDOMNESS = 90.0f;
    static constexpr const char* CHINESE_WORDS_FORMAT = "{0}         {1}         {2}"; // nine blanks
    static constexpr const char* WORDS_FORMAT = "{0}     {1}     {2}";                 // five blanks

    engine::Event<bool> OnValidated;
    engine::Ref<engine::Text> title1;
    engine::Ref<engine::Text> title2;
    std::vector<engine::Ref<engine::Text>> displayText;
    std::vector<engine::Ref<engine::Graphic>> numBtns;
    engine::Ref<engine::Text> targetTexts;
    std::array<int, DIGITS> targetNums{0, 0, 0};
    std::array<int, DIGITS> displayNums{-1, -1, -1};
    int clickCount = 0;

    // The language flag is not read.
    void Show(bool isChinese, engine::Transform* tran);

    // Three digits, each uniformly from 0 to 9, repeats allowed.
    static std::array<int, DIGITS> GenerateNums();
    // " " for an empty slot, else its digit.
    std::string GetDisplay(int index) const;
    bool ValidateInput(const std::string& text) const;
    // A digit button released: its digit comes from the button object's name.
    void OnDigitClicked(engine::SceneObject* button);

    template <class V>
    void VisitFields(V& v) {
        BasePanel::VisitFields(v);
        v("title1", title1);
        v("title2", title2);
        v("displayText", displayText);
        v("numBtns", numBtns);
        v("targetTexts", targetTexts);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<ParentControlScript>& c);

protected:
    engine::Routine StartUp() override;

private:
    void ClearEntry();
};

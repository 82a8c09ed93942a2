#pragma once
// The base of the shell's modal prompt panels: a body (the container) that grows from an origin and shrinks
// back to it, a full-screen mask that swallows input while the panel animates, a close button, the opened and
// closed delegates, and one-shot sounds on the panel's own audio source.
//
// A panel opens with Open (started by its factory in the frame it is made) and lives until its close
// animation ends, then destroys its object. Derived panels override the start-up routine (texts, buttons;
// they end by running the base one), DoBtnActions (buttons animating in) and OnOpenReady.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"


class BasePanel : public engine::Component {
public:
    // Opening: 0.5 s of OutBack growth while the panel flies from its origin to the anchored (0, 20).
    static constexpr float OPEN_SECONDS = 0.5f;
    static constexpr float OPEN_ANCHOR_X = 0.0f;
    static constexpr float OPEN_ANCHOR_Y = 20.0f;
    // Closing: 0.2 s of shrinking, and of flying back when there is an origin.
    static constexpr float CLOSE_SECONDS = 0.2f;
    // The close button's shake.
    static constexpr float SHAKE_SECONDS = 0.3f;
    static constexpr float SHAKE_STRENGTH = 1.1f;
    static constexpr int SHAKE_VIBRATO = 2;
    static constexpr float SHAKE_RANDOMNESS = 0.0f;

    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::RectTransform> maskLayer;
    engine::Ref<engine::RectTransform> maskLoadingLayer;
    engine::Ref<engine::Graphic> closeBtn;
    engine::Event<> OnOpened;
    engine::Event<> OnClosed;
    engine::Ref<engine::Transform> mOrigin;

    // The panel object's own rect transform and audio source (none when the template has none).
    engine::RectTransform* mRectTransform() const;
    engine::AudioSource* mAudioSource() const;

    // Starts the opening animation from target (none: the panel stays where it is and only grows).
    engine::RoutineHandle Open(engine::Transform* target);
    // Starts the closing animation back to target; it ends by destroying the panel object. A panel already
    // closing ignores it (an empty handle), so OnClosed is raised once.
    engine::RoutineHandle Close(engine::Transform* target);
    // Closes back to mOrigin.
    engine::RoutineHandle Close();
    bool isClosing() const { return m_closing; }

    void ChangeMask(bool isOpen, bool isShowLoading);
    // A one-shot sound by clip name from the root of the built-in resources, played only on an idle source:
    // a sound asked for while another plays is dropped. The clip of the earlier sound is unloaded first.
    void PlaySound(const std::string& clipName);

    void Start() override;

    template <class V>
    void VisitFields(V& v) {
        v("container", container);
        v("maskLayer", maskLayer);
        v("maskLoadingLayer", maskLoadingLayer);
        v("closeBtn", closeBtn);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<BasePanel>& c);

protected:
    // Run once when the panel object first runs: wires the close button, then waits a frame.
    virtual engine::Routine StartUp();
    // Called when the opening has finished, just before the mask is lifted.
    virtual void OnOpenReady() {}
    // Run and waited for between the growth and OnOpenReady; the base waits one frame.
    virtual engine::Routine DoBtnActions();

    // The close button's tap: "close", the shake, and the close back to mOrigin at once.
    void OnCloseBtnClicked();
    // The tapped close control's shake: its tweens stopped where they are, its scale shaken.
    static void ShakeCloseControl(engine::Graphic* control);

private:
    engine::Routine OpenRoutine(engine::Ref<engine::Transform> target);
    engine::Routine CloseRoutine(engine::Ref<engine::Transform> target);

    engine::RoutineHandle m_opening;
    bool m_closing = false;
};

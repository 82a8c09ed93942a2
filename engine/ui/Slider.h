/*
 * Declares a control that stores one float and reaches it from code, from pointer input and from
 * field visitors. SetValue and SetValueWithoutNotify share the one path through Set and differ
 * only in the flag for the callback. The direction is split into an axis and a reversed flag, so
 * that code can handle four directions as two questions.
 */
#pragma once
// A value between minValue and maxValue set by pressing or dragging along the slider; the fill rect and the
// handle rect follow the value.
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/runtime/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// The input module looks for an IDragHandler when the pointer goes down and sends that object the
// potential-drag notice, so implementing both interfaces lets this class hear of a press before
// any drag starts.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    static void Bind(engine::lua::ClassBuilder<Slider>& c);
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction() const { return m_direction; }
    void SetDirection(Direction d);
    float minValue() const { return m_minValue; }
    void SetMinValue(float v);
    float maxValue() const { return m_maxValue; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool v);
    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    Event<float> onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnEnable() override;
    // Goes straight to the visuals and not through Set, so a resize requests no value callback.
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

    template <class V>
    void VisitFields(V& v) {
        Selectable::VisitFields(v);
        v("fillRect", fillRect);
        v("handleRect", handleRect);
        v("direction", m_direction);
        v("minValue", m_minValue);
        v("maxValue", m_maxValue);
        v("wholeNumbers", m_wholeNumbers);
        // The visitor is handed the stored member itself, so a visitor that writes it bypasses
        // Set.
        v("value", m_value);
    }

protected:
    void Set(float input, bool sendCallback);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData, const Component* camera);
    bool MayDrag(const PointerEventData& eventData) const;
    int axis() const { return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft ? 0 : 1; }
    // With axis() this covers all four directions: TopToBottom is axis 1 reversed, LeftToRight is
    // axis 0 not reversed.
    bool reverseValue() const { return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom; }

private:
    float ClampValue(float input) const;
    RectTransform* ClickRect() const;

    Direction m_direction = Direction::LeftToRight;
    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    bool m_wholeNumbers = false;
    float m_value = 0.0f;
    Vector2 m_offset;
};

} // namespace engine

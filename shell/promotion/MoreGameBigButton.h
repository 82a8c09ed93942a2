#pragma once
// A large more-games button: while it lives the native bridge's more-games state is "shown" (the ad
// arbitration reads it); its Chinese or English picture follows the text table's language.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RawImage.h"

class MoreGameBigButton : public engine::Component {
public:
    engine::Ref<engine::RawImage> zh;
    engine::Ref<engine::RawImage> en;

    bool isChinese() const;

    template <class V>
    void VisitFields(V& v) {
        v("zh", zh);
        v("en", en);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

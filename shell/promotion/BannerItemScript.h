#pragma once
// One banner page of the more-games page: shows the app's banner picture and opens its store address
// through the Java host when tapped.
#include <cstdint>

#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RawImage.h"
#include "shell/promotion/DisplayModels.h"

namespace MoreGame {

class BannerItemScript : public engine::Component {
public:
    engine::Ref<engine::RawImage> _rawImage;

    // index is not used.
    void Setup(const DisplayModel& dm, std::int32_t index);
    // The object's raw image, found on first use.
    engine::RawImage* rawImage();

    // The click of a banner or a row: the client's click sound, then the store address outside the app.
    static void OpenStore(const std::string& launchUrl);

    template <class V>
    void VisitFields(V& v) {
        v("_rawImage", _rawImage);
    }
    static void Bind(engine::lua::ClassBuilder<BannerItemScript>& c);
};

} // namespace MoreGame

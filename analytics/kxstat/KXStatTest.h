#pragma once
// A debug component for a test scene: starts the holding variant with a sample app id, sends sample records
// and after 4 s lets them flow. Nothing creates it; a scene places it as "TAVROSTAT.KXStatTest".
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace TAVROSTAT {

class KXStatTest : public engine::Component {
public:
    static constexpr const char* SAMPLE_APP_ID = "com.tavro.sample";

    void Start() override;

private:
    engine::Routine StartLater();
};

} // namespace TAVROSTAT

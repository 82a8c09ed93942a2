#pragma once
// Placed in the app's first scene: starts the attribution SDK on the store channel "GOOGLE_PLAY" with the app's
// package id, and persists across scene loads in every case.
#include "engine/scene/Component.h"

class InitSDK : public engine::Component {
public:
    static constexpr const char* STORE_CHANNEL = "GOOGLE_PLAY";

    void Start() override;
};

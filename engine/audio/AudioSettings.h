#pragma once
// Facts of the audio output.

namespace engine {

class AudioSettings {
public:
    static constexpr int OUTPUT_SAMPLE_RATE = 48000;

    // The audio clock in seconds: the runtime's real time since start-up (simulated in tests).
    static double dspTime();
    static int outputSampleRate() { return OUTPUT_SAMPLE_RATE; }
};

} // namespace engine

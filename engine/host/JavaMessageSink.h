#pragma once
// How the Java host's answers reach the scene: a message (method name and text) for a named object,
// delivered on the main thread to the active object of that name through SceneObject::SendMessage.
//
// Post may be called from any thread; the message is delivered when the runtime's main-thread queue next
// drains (the start of the next frame). PostAfterFrames delivers during the frame that many frames on.
// A message for an object that does not exist (or is inactive) is logged and dropped.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class MainThreadQueue;

struct JavaMessage {
    std::string objectName;
    std::string method;
    std::string text;
};

class JavaMessageSink {
public:
    void Post(JavaMessage message);
    // frames 1 is the next frame; less counts as 1.
    void PostAfterFrames(int frames, JavaMessage message);

    // Sends the message now; call on the main thread.
    static void Deliver(const JavaMessage& message);

    // Wiring done by the JavaHost service.
    void Attach(MainThreadQueue* queue, int currentFrame);
    void Detach();
    // Delivers the delayed messages due by this frame.
    void DeliverDue(int frame);

private:
    struct Delayed {
        int dueFrame;
        JavaMessage message;
    };
    std::mutex m_mutex;
    MainThreadQueue* m_queue = nullptr;
    int m_frame = 0;
    std::vector<Delayed> m_delayed;
};

} // namespace engine

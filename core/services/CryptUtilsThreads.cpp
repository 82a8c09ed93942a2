/*
 * Moves each job's input to a pool thread and reports its end from Update. The job holds its own
 * inputs, so it never touches the component while running.
 */
#include "core/services/CryptUtilsThreads.h"

#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"

void CryptUtils::MD5Thread::Start() {
    if (thread) thread->Start([input = std::move(bytes)] { return CryptUtils::Md5(input); });
}

void CryptUtils::MD5Thread::Update() {
    if (m_delivered || !thread || !thread->IsFinished()) return;
    m_delivered = true;
    // Members are still read below, so this relies on the object outliving the call. Destroying
    // first means that a throwing callback cannot leave it behind.
    engine::Object::Destroy(gameObject());
    if (auto error = thread->Error()) {
        engine::Log::Error("MD5 in the background failed: " + *error);
        return;
    }
    if (onFinished) onFinished(thread->Result());
}

void CryptUtils::LZMAThread::Start() {
    if (!mThread) return;
    mThread->Start([paths = mFilePaths, operation = operation] {
        if (operation == Operation::Compress)
            CryptUtils::CompressFileLZMA(paths[0], paths[1]);
        else
            CryptUtils::DecompressFileLZMA(paths[0], paths[1]);
        // No result is needed: the callback gets mName, and failures arrive as exceptions the
        // worker has caught.
        return std::string();
    });
}

void CryptUtils::LZMAThread::Update() {
    if (m_delivered || !mThread || !mThread->IsFinished()) return;
    m_delivered = true;
    engine::Object::Destroy(gameObject());
    if (auto error = mThread->Error()) {
        engine::Log::Error("LZMA in the background failed: " + *error);
        return;
    }
    if (onFinished) onFinished(mName);
}

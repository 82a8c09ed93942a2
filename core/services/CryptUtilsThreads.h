#pragma once
// The scene components that deliver CryptUtils' background jobs on the main thread: each polls its worker
// once per frame and, when it has ended, destroys its object and calls back.
#include <array>
#include <memory>
#include <string>

#include "core/services/CryptUtils.h"
#include "core/services/CryptUtilsWorker.h"
#include "engine/scene/Component.h"

class CryptUtils::MD5Thread : public engine::Component {
public:
    std::shared_ptr<CryptUtilsWorker> thread;
    Callback onFinished;
    Bytes bytes;

    void Start() override;
    void Update() override;

private:
    bool m_delivered = false;
};

class CryptUtils::LZMAThread : public engine::Component {
public:
    enum class Operation { Compress, Decompress };

    std::string mName;
    std::shared_ptr<CryptUtilsWorker> mThread;
    Callback onFinished;
    std::array<std::string, 2> mFilePaths; // input, output
    Operation operation = Operation::Compress;

    void Start() override;
    void Update() override;

private:
    bool m_delivered = false;
};

#pragma once
// A promise of an engine object that scripts make from a body function (which receives resolve and reject)
// and chain the typed helpers of PromiseExtensions on, with the method-call syntax.
#include <functional>
#include <memory>
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/promise/ObjectPromise.h"

class PromiseFrameAdapter : public engine::ObjectPromise {
public:
    using ResolveFn = std::function<void(std::shared_ptr<engine::Object>)>;
    using RejectFn = std::function<void(std::string)>;

    PromiseFrameAdapter() = default;
    explicit PromiseFrameAdapter(const std::function<void(ResolveFn, RejectFn)>& body);

    static void Bind(engine::lua::ClassBuilder<PromiseFrameAdapter>& c);
};

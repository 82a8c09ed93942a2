#pragma once
// A small state machine for game logic, owned and updated by its user once per frame. A change of state is
// requested by name and carried out on the next Update, so exits and entries happen at a known point of the
// frame; requesting "None" leaves the machine without a state at once. A lock refuses requests (a change
// already pending still happens). The machine also carries a blackboard of named values, one map per type.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "toolkit/LiteState.h"

namespace engine {
class SceneObject;
}

class LiteSM {
public:
    using Callback = std::function<void(LiteState*)>;

    LiteState* CurState() const { return mCurState.get(); }
    const std::string& NextState() const { return mNextState; }
    void NextState(const std::string& name);
    bool StateLocked = false;

    // Carries out a pending change (exit, then entry; no update in that step), else updates the current state.
    // A pending name that names no state throws std::out_of_range before anything changes.
    void Update(float deltaTime);
    // Forgets the current state without its exit and removes every state; the blackboard, the pending name and
    // the lock stay.
    void Clear();
    // A name already present throws std::invalid_argument and keeps the first state.
    std::shared_ptr<LiteState> Add(const std::string& name, std::shared_ptr<LiteState> state);
    std::shared_ptr<LiteState> Add(const std::string& name, const Callback& onEnter, const Callback& onUpdate,
                                   const Callback& onExit);

    int SetIntParam(const std::string& name, int value) { return mIntParams[name] = value; }
    float SetFloatParam(const std::string& name, float value) { return mFloatParams[name] = value; }
    int64_t SetLongParam(const std::string& name, int64_t value) { return mLongParams[name] = value; }
    bool SetBoolParam(const std::string& name, bool value) { return mBoolParams[name] = value; }
    std::string SetStringParam(const std::string& name, const std::string& value) { return mStringParams[name] = value; }
    engine::Vector3 SetVec3Param(const std::string& name, const engine::Vector3& value) { return mVec3Params[name] = value; }
    engine::SceneObject* SetObjParam(const std::string& name, engine::SceneObject* value);

    int GetIntParam(const std::string& name, int def) const { return Find(mIntParams, name, def); }
    float GetFloatParam(const std::string& name, float def) const { return Find(mFloatParams, name, def); }
    int64_t GetLongParam(const std::string& name, int64_t def) const { return Find(mLongParams, name, def); }
    bool GetBoolParam(const std::string& name, bool def) const { return Find(mBoolParams, name, def); }
    std::string GetStringParam(const std::string& name, const std::string& def) const {
        return Find(mStringParams, name, def);
    }
    engine::Vector3 GetVec3Param(const std::string& name, const engine::Vector3& def = engine::Vector3::zero) const {
        return Find(mVec3Params, name, def);
    }
    // A stored object that has since been destroyed reads as none.
    engine::SceneObject* GetObjParam(const std::string& name, engine::SceneObject* def = nullptr) const;

private:
    template <class T>
    static T Find(const std::map<std::string, T>& map, const std::string& name, const T& def) {
        auto it = map.find(name);
        return it == map.end() ? def : it->second;
    }

    std::map<std::string, std::shared_ptr<LiteState>> mStates;
    std::map<std::string, int> mIntParams;
    std::map<std::string, float> mFloatParams;
    std::map<std::string, int64_t> mLongParams;
    std::map<std::string, bool> mBoolParams;
    std::map<std::string, std::string> mStringParams;
    std::map<std::string, engine::Vector3> mVec3Params;
    std::map<std::string, engine::Ref<engine::SceneObject>> mObjectParams;
    std::shared_ptr<LiteState> mCurState;
    std::string mNextState = LiteState::NONE;
};

/*
 * Carries out the state changes and keeps the states and object parameters of the machine.
 * NextState only notes a name, apart from "None", which leaves at once; the next Update does the
 * exit and entry, and later ones advance TickTime and run the state's update. Callbacks may call
 * back into the machine, so states are held by a local shared_ptr while they run.
 */
#include "toolkit/LiteSM.h"

#include <stdexcept>

#include "engine/scene/SceneObject.h"

void LiteSM::NextState(const std::string& name) {
    if (StateLocked) return;
    // Asking for the state already running cancels a pending change instead of entering it again.
    if (mCurState && name == mCurState->Name) {
        mNextState = LiteState::NONE;
        return;
    }
    mNextState = name;
    if (name == LiteState::NONE && mCurState) {
        std::shared_ptr<LiteState> leaving = mCurState; // alive through its exit, which may clear the machine
        leaving->OnNotifyExit();
        mCurState.reset();
    }
}

void LiteSM::Update(float deltaTime) {
    if (mNextState != LiteState::NONE) {
        auto found = mStates.find(mNextState);
        if (found == mStates.end()) throw std::out_of_range("LiteSM: no state named \"" + mNextState + "\"");
        std::shared_ptr<LiteState> next = found->second;
        next->LastState = mCurState ? mCurState->Name : LiteState::NONE;
        next->TickTime = 0;
        if (std::shared_ptr<LiteState> leaving = mCurState) leaving->OnNotifyExit();
        // Cleared before the entry, so a state requested by OnNotifyEnter stays pending for the
        // next Update.
        mNextState = LiteState::NONE;
        mCurState = next;
        next->OnNotifyEnter();
        return;
    }
    if (std::shared_ptr<LiteState> current = mCurState) {
        current->TickTime += deltaTime;
        current->OnNotifyUpdate();
    }
}

void LiteSM::Clear() {
    mCurState.reset();
    mStates.clear();
}

std::shared_ptr<LiteState> LiteSM::Add(const std::string& name, std::shared_ptr<LiteState> state) {
    if (!state) throw std::invalid_argument("LiteSM: no state given for \"" + name + "\"");
    if (mStates.count(name)) throw std::invalid_argument("LiteSM: a state named \"" + name + "\" is already added");
    state->Name = name;
    state->Performer = this;
    mStates.emplace(name, state);
    return state;
}

std::shared_ptr<LiteState> LiteSM::Add(const std::string& name, const Callback& onEnter, const Callback& onUpdate,
                                       const Callback& onExit) {
    auto state = std::make_shared<LiteState>();
    if (onEnter) state->OnEnter.Add(onEnter);
    if (onUpdate) state->OnUpdate.Add(onUpdate);
    if (onExit) state->OnExit.Add(onExit);
    // The other overload does the checks and sets Name and Performer.
    return Add(name, std::move(state));
}

engine::SceneObject* LiteSM::SetObjParam(const std::string& name, engine::SceneObject* value) {
    mObjectParams[name] = engine::Ref<engine::SceneObject>(value);
    return value;
}

engine::SceneObject* LiteSM::GetObjParam(const std::string& name, engine::SceneObject* def) const {
    auto it = mObjectParams.find(name);
    // The default stands in only for a name never set; a destroyed object gives null, not def.
    return it == mObjectParams.end() ? def : it->second.Get();
}

/*
 * Keeps per-run permission grants apart from the answers configured for requests. A request posts
 * its answer to the runtime's main thread, where the grant is recorded before the operation
 * completes, so whoever sees it finished can query the result.
 */
#include "engine/render/WebCamAuthorization.h"

#include <map>

#include "engine/runtime/RunState.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

struct AuthorizationState {
    std::map<UserAuthorization, bool> granted;
    std::map<UserAuthorization, bool> answers;

    bool AnswerFor(UserAuthorization mode) const {
        auto it = answers.find(mode);
        return it == answers.end() || it->second;
    }
};

AuthorizationState& State() { return RunState<AuthorizationState>(); }

class AuthorizationRequest : public AsyncOperation {
public:
    void Finish() { Complete(); }
};

} // namespace

std::shared_ptr<AsyncOperation> WebCamAuthorization::RequestUserAuthorization(UserAuthorization mode) {
    auto request = std::make_shared<AuthorizationRequest>();
    // The answer is looked up when this runs, not when the request is made, so a SetAnswer in
    // between still counts. A refusal leaves an earlier grant in place.
    auto answer = [request, mode] {
        AuthorizationState& s = State();
        if (s.AnswerFor(mode)) s.granted[mode] = true;
        request->Finish();
    };
    if (Runtime* rt = Runtime::Current()) rt->MainThread().Post(answer);
    else answer();
    // Without a runtime the operation is already complete here.
    return request;
}

bool WebCamAuthorization::HasUserAuthorization(UserAuthorization mode) {
    const AuthorizationState& s = State();
    auto it = s.granted.find(mode);
    return it != s.granted.end() && it->second;
}

void WebCamAuthorization::SetAnswer(UserAuthorization mode, bool granted) { State().answers[mode] = granted; }

void WebCamAuthorization::Reset() { State() = AuthorizationState(); }

} // namespace engine

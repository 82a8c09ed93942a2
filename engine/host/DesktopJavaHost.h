#pragma once
// The Java host stand-in for desktop runs: void calls are logged, string calls answer from a table (read
// from a JSON file) or "" when the table has nothing for them, so callers take their default branch.
//
// The file maps class, method and action number to the answer:
//   {"zn.utils.KXLibraryAndroid": {"android_callaction_retstring": {"11": "Y", "35": "GOOGLE_PLAY"}}}
// An action key "*" answers every action of that method that has no answer of its own; numbers and booleans
// are answered as their JSON text.
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/host/IJavaHost.h"

namespace engine {

class DesktopJavaHost : public IJavaHost {
public:
    DesktopJavaHost() = default;
    // Reads the answers when the file exists; a file that is not such a JSON object is logged and ignored.
    explicit DesktopJavaHost(const std::filesystem::path& answersFile);

    // Adds the answers of a JSON text of the shape above; false (with the reason) when it does not parse.
    bool LoadAnswers(std::string_view json, std::string* error = nullptr);
    void SetAnswer(const std::string& className, const std::string& method, const std::string& action,
                   std::string answer);
    std::size_t AnswerCount() const;

    void CallVoid(const JavaCall& call) override;
    std::optional<std::string> CallString(const JavaCall& call) override;

private:
    mutable std::mutex m_mutex;
    // class -> method -> action (or "*") -> answer
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> m_answers;
};

} // namespace engine

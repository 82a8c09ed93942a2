/*
 * Looks up string calls in a table keyed by class, method and action text; void calls only write a
 * log line. The table is filled from a JSON file by the constructor, by LoadAnswers, or one entry
 * at a time by SetAnswer, and a later answer replaces an earlier one under the same three keys.
 * One mutex guards the table, so answers can be added while another thread asks for them.
 */
#include "engine/host/DesktopJavaHost.h"

#include <fstream>
#include <sstream>

#include "engine/runtime/Log.h"
#include "engine/serial/Json.h"

namespace engine {

DesktopJavaHost::DesktopJavaHost(const std::filesystem::path& answersFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(answersFile, ec)) return;
    std::ifstream in(answersFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !LoadAnswers(text.str(), &error))
        Log::Warning("Java host answers in " + answersFile.string() + " ignored: " + error);
}

bool DesktopJavaHost::LoadAnswers(std::string_view json, std::string* error) {
    // With exceptions turned off, the parser returns a discarded value for bad text. Both checks
    // below come before the table is touched, so a rejected text leaves earlier answers as they
    // were.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("the answers must be a JSON object of classes");
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [className, methods] : doc.items()) {
        if (!methods.is_object()) continue;
        for (auto& [method, actions] : methods.items()) {
            if (!actions.is_object()) continue;
            for (auto& [action, answer] : actions.items()) {
                // Strings are stored bare, as dump would put quotes around them; 7 becomes "7" and
                // true becomes "true". Null, arrays and nested objects are skipped without failing
                // the load.
                if (answer.is_string())
                    m_answers[className][method][action] = answer.get<std::string>();
                else if (answer.is_number() || answer.is_boolean())
                    m_answers[className][method][action] = answer.dump();
            }
        }
    }
    return true;
}

void DesktopJavaHost::SetAnswer(const std::string& className, const std::string& method, const std::string& action,
                                std::string answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[className][method][action] = std::move(answer);
}

std::size_t DesktopJavaHost::AnswerCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t n = 0;
    for (auto& [c, methods] : m_answers)
        for (auto& [m, actions] : methods) n += actions.size();
    return n;
}

void DesktopJavaHost::CallVoid(const JavaCall& call) { Log::Info("Java host call " + call.ToString()); }

std::optional<std::string> DesktopJavaHost::CallString(const JavaCall& call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto c = m_answers.find(call.className);
    if (c == m_answers.end()) return std::string();
    auto m = c->second.find(call.method);
    if (m == c->second.end()) return std::string();
    // The keys are text, so action 35 looks for "35" and then "*". A miss at any level gives an
    // empty string, not nullopt.
    auto a = m->second.find(std::to_string(call.action));
    if (a == m->second.end()) a = m->second.find("*");
    return a == m->second.end() ? std::string() : a->second;
}

} // namespace engine

/*
 * Compiles declared console routes into pairs of regexes and tests requests against them; a bad
 * declaration costs one error line and the remaining ones are still collected.
 */
#include "startup/devtools/RouteAttribute.h"

#include "engine/runtime/Log.h"

// The patterns compile from the members, not from the moved-from parameters, so m_route and
// m_methods must stay declared before them.
RouteAttribute::RouteAttribute(std::string route, std::string methods, bool runOnMainThread, Callback callback)
    : m_route(std::move(route)),
      m_methods(std::move(methods)),
      m_runOnMainThread(runOnMainThread),
      m_callback(std::move(callback)),
      m_routePattern(m_route, std::regex::ECMAScript | std::regex::icase),
      m_methodPattern(m_methods, std::regex::ECMAScript) {}

// match keeps iterators into path, so path must outlive it unchanged; it can be filled even when
// the method then fails.
bool RouteAttribute::Matches(const std::string& path, const std::string& method, std::smatch& match) const {
    return std::regex_search(path, match, m_routePattern) && std::regex_search(method, m_methodPattern);
}

std::vector<RouteAttribute> RouteAttribute::Collect(const std::vector<Declaration>& declarations) {
    std::vector<RouteAttribute> routes;
    for (const Declaration& d : declarations) {
        const std::string where = "Method " + d.className + "." + d.methodName;
        if (!d.callback) {
            engine::Log::Error(where + " takes the wrong arguments for a console route.");
            continue;
        }
        // An empty route, or a regex_error from either pattern, falls through to the error line
        // below.
        try {
            if (!d.route.empty()) {
                routes.emplace_back(d.route, d.methods, d.runOnMainThread, d.callback);
                continue;
            }
        } catch (const std::regex_error&) {
        }
        engine::Log::Error(where + " needs a valid route regexp.");
    }
    return routes;
}

#pragma once
// One route of the developer console's server: a path pattern (searched in the request path, letter case
// ignored; patterns anchor themselves with ^ and $), a method pattern (searched in the request method,
// letter case kept) and whether the handler must run on the main thread.
//
// Routes are declared beside their handlers with Declaration::Of; Collect turns the declarations into routes,
// in declaration order, skipping (with an error line) a declaration whose handler does not take one
// RequestContext, or whose path pattern is empty or no valid pattern.
#include <functional>
#include <regex>
#include <string>
#include <type_traits>
#include <vector>

class RequestContext;

class RouteAttribute {
public:
    using Callback = std::function<void(RequestContext&)>;

    // One declared route: the handler's class and name (for the error lines) and the attribute's values;
    // callback is empty when the handler has another shape.
    struct Declaration {
        std::string className;
        std::string methodName;
        std::string route;
        std::string methods;
        bool runOnMainThread = false;
        Callback callback;

        template <class F>
        static Declaration Of(std::string className, std::string methodName, std::string route, std::string methods,
                              bool runOnMainThread, F handler) {
            Declaration d{std::move(className), std::move(methodName), std::move(route), std::move(methods),
                          runOnMainThread, {}};
            if constexpr (std::is_invocable_v<F, RequestContext&>) {
                if constexpr (std::is_void_v<std::invoke_result_t<F, RequestContext&>>) d.callback = std::move(handler);
            }
            return d;
        }
    };

    RouteAttribute(std::string route, std::string methods, bool runOnMainThread, Callback callback);

    std::string m_route;
    std::string m_methods;
    bool m_runOnMainThread = false;
    Callback m_callback;

    // True when both patterns are found; match then holds the path's match and groups.
    bool Matches(const std::string& path, const std::string& method, std::smatch& match) const;

    static std::vector<RouteAttribute> Collect(const std::vector<Declaration>& declarations);

private:
    std::regex m_routePattern;
    std::regex m_methodPattern;
};

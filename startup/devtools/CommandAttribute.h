#pragma once
// One console command, and the declarations from which the console collects its commands.
//
// A command is declared beside its handler with CommandDeclaration::Of(class, method, words, help, main,
// handler). The handler takes the argument words or nothing; a handler of any other shape still makes a
// declaration, which the console skips with an error when it collects the declarations.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// True when F can be called with Args and answers nothing: the shape a declared handler must have.
template <class F, class... Args>
constexpr bool IsVoidHandler() {
    if constexpr (std::is_invocable_v<F, Args...>)
        return std::is_void_v<std::invoke_result_t<F, Args...>>;
    else
        return false;
}

struct CommandAttribute {
    using Callback = std::function<void(const std::vector<std::string>&)>;

    std::string m_command; // the command's words separated by spaces
    std::string m_help;
    bool m_runOnMainThread = false;
    Callback m_callback;
};

struct CommandDeclaration {
    std::string className;
    std::string methodName;
    CommandAttribute attribute; // m_callback empty: the handler has the wrong shape

    template <class F>
    static CommandDeclaration Of(std::string className, std::string methodName, std::string command,
                                 std::string help, bool runOnMainThread, F handler) {
        CommandDeclaration d{std::move(className), std::move(methodName),
                             {std::move(command), std::move(help), runOnMainThread, {}}};
        using Args = const std::vector<std::string>&;
        if constexpr (IsVoidHandler<F, Args>()) {
            d.attribute.m_callback = std::move(handler);
        } else if constexpr (IsVoidHandler<F>()) {
            d.attribute.m_callback = [h = std::move(handler)](Args) mutable { h(); };
        }
        return d;
    }
};

// The commands declared besides the console's built-in ones (a service of the runtime): other parts of the
// program add theirs before the console is first used.
class CommandAttributeRegistry {
public:
    static CommandAttributeRegistry& Instance();
    void Declare(CommandDeclaration declaration) { m_declarations.push_back(std::move(declaration)); }
    const std::vector<CommandDeclaration>& Declarations() const { return m_declarations; }

private:
    std::vector<CommandDeclaration> m_declarations;
};

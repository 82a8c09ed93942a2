#pragma once
// Why a promise was rejected: an exception, a message, or both.
#include <exception>
#include <string>

namespace engine {

class PromiseError {
public:
    PromiseError();
    PromiseError(std::string message);
    PromiseError(const char* message);
    PromiseError(std::exception_ptr exception);
    // The exception being handled; call inside a catch block.
    static PromiseError FromCurrentException();

    // The exception's what() when there is one, else the message given.
    const std::string& message() const { return m_message; }
    // The exception given, or a std::runtime_error carrying the message.
    std::exception_ptr exception() const;
    [[noreturn]] void Rethrow() const;

private:
    std::string m_message;
    std::exception_ptr m_exception;
};

} // namespace engine

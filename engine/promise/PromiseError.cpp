/*
 * Anything thrown is reduced to text once, at construction, so the message can be read later
 * without rethrowing; a bare message becomes an exception only when one is asked for.
 */
#include "engine/promise/PromiseError.h"

#include <stdexcept>

namespace engine {
namespace {

std::string Describe(const std::exception_ptr& e) {
    if (!e) return "unknown error";
    try {
        // An exception_ptr can be inspected only by rethrowing it; types without a handler of
        // their own below end as "unknown error".
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (const std::string& s) {
        return s;
    } catch (const char* s) {
        return s ? s : "unknown error";
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

PromiseError::PromiseError() : m_message("unknown error") {}

PromiseError::PromiseError(std::string message) : m_message(std::move(message)) {}

PromiseError::PromiseError(const char* message) : m_message(message ? message : "") {}

PromiseError::PromiseError(std::exception_ptr exception) : m_message(Describe(exception)), m_exception(exception) {}

PromiseError PromiseError::FromCurrentException() { return PromiseError(std::current_exception()); }

std::exception_ptr PromiseError::exception() const {
    if (m_exception) return m_exception;
    // Each call builds a new exception object here.
    return std::make_exception_ptr(std::runtime_error(m_message));
}

void PromiseError::Rethrow() const { std::rethrow_exception(exception()); }

} // namespace engine

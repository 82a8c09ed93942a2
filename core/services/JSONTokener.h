#pragma once
// Reads JSON values from one text, a 16-bit character at a time, with one character of push-back. Positions
// in error messages (" at character N") count the characters consumed so far.
//
// The reader is lenient: unquoted keys and values, single-quoted strings, ";" between members, trailing
// separators and empty array elements, octal and hexadecimal integers. Objects and arrays nested deeper than
// MAX_DEPTH levels are refused with a JSONException instead of exhausting the stack.
#include <istream>
#include <memory>
#include <string>

#include "core/services/JSONException.h"
#include "core/services/JSONObjectValue.h"

class JSONTokener {
public:
    static constexpr int MAX_DEPTH = 512;

    // Over a UTF-8 text.
    explicit JSONTokener(const std::string& text);
    // Over a UTF-8 stream, read as the tokener goes; the stream must outlive the tokener.
    explicit JSONTokener(std::istream& reader);

    int index = 0;          // characters consumed so far
    char16_t lastChar = 0;  // the character last returned; 0 at the end of the input
    bool useLastChar = false; // one character is pushed back

    // The next character; 0 at the end of the input (a character 0 also ends it).
    char16_t Next();
    // The next n characters as a text; "Substring bounds error" when the input ends first.
    std::string Next(int n);
    // The next character that is not a control character or space (0 at the end).
    char16_t NextClean();
    // The text up to the closing quote, with escapes resolved (the opening quote is already consumed).
    std::string NextString(char16_t quote);
    JSONObjectValue NextValue();
    // Pushes the last character back; only one step.
    void Back();

    // message + ToString(), as the exception to throw.
    JSONException SyntaxError(const std::string& message) const;
    std::string ToString() const;

    // Counts one level of object or array nesting for as long as it lives.
    class NestingGuard {
    public:
        explicit NestingGuard(JSONTokener& tokener);
        ~NestingGuard();
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        JSONTokener& m_tokener;
    };

private:
    std::u16string NextUnits(int n, const char* ioPrefix);
    // One character of the input; false at its end.
    bool Read(char16_t& c, const char* ioPrefix);
    bool ReadStreamCodePoint(char32_t& cp, const char* ioPrefix);

    std::u16string m_text; // the input of the text constructor
    std::size_t m_position = 0;
    std::istream* m_reader = nullptr;
    char16_t m_pendingLow = 0; // the second half of a character outside the 16-bit range read from a stream
    int m_depth = 0;
};

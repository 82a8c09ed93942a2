/*
 * Splits JSON input into values. Characters come through Read, from the converted text in memory
 * or decoded from the stream as needed, and Next adds the position count and the one-character
 * push-back. NextValue looks at the first character: a quote leads to NextString, a bracket to a
 * JSONObject or JSONArray built on this same tokener, and anything else is gathered as an unquoted
 * token. Position, push-back and nesting depth are therefore shared by all nested levels of one
 * parse.
 */
#include "core/services/JSONTokener.h"

#include <stdexcept>

#include "core/services/CryptUtilsTextEncoding.h"
#include "core/services/JSONArray.h"
#include "core/services/JSONObject.h"
#include "core/services/JSONObjectNumbers.h"

namespace {

// Takes the place of bytes that form no valid UTF-8 character, so bad encoding in a stream does
// not end the read.
constexpr char16_t REPLACEMENT = 0xFFFD;

bool IsValueDelimiter(char16_t c) {
    switch (c) {
    case u',': case u':': case u']': case u'}': case u'/': case u'\\': case u'"': case u'[': case u'{': case u';':
    case u'=': case u'#': return true;
    default: return false;
    }
}

} // namespace

JSONTokener::JSONTokener(const std::string& text) : m_text(core::text::Utf8ToUtf16(text)) {}

JSONTokener::JSONTokener(std::istream& reader) : m_reader(&reader) {}

bool JSONTokener::ReadStreamCodePoint(char32_t& cp, const char* ioPrefix) {
    std::istream& in = *m_reader;
    auto failIfBroken = [&] {
        if (in.bad()) throw JSONException(std::string(ioPrefix) + "the text reader failed");
    };
    int lead = in.get();
    if (lead == std::char_traits<char>::eof()) {
        failIfBroken();
        return false;
    }
    core::text::Utf8Lead form;
    if (!core::text::ReadUtf8Lead(static_cast<unsigned char>(lead), form)) {
        cp = REPLACEMENT;
        return true;
    }
    cp = form.bits;
    for (int n = 0; n < form.extra; ++n) {
        // Peeks before taking a byte, so one that does not continue the character stays for the
        // next call: the bytes C3 41 give the replacement and then "A".
        int next = in.peek();
        if (next == std::char_traits<char>::eof() || (next & 0xC0) != 0x80) {
            failIfBroken();
            // Peeking at the end of the stream sets the end flag. It is cleared so that the
            // replacement is delivered first and the next call meets the end itself.
            in.clear(in.rdstate() & ~std::ios::failbit & ~std::ios::eofbit);
            cp = REPLACEMENT;
            return true;
        }
        in.get();
        cp = (cp << 6) | static_cast<char32_t>(next & 0x3F);
    }
    if (!core::text::IsValidUtf8Scalar(cp, form.min)) cp = REPLACEMENT;
    return true;
}

bool JSONTokener::Read(char16_t& c, const char* ioPrefix) {
    if (!m_reader) {
        if (m_position >= m_text.size()) return false;
        c = m_text[m_position++];
        return true;
    }
    if (m_pendingLow) {
        c = m_pendingLow;
        m_pendingLow = 0;
        return true;
    }
    char32_t cp = 0;
    if (!ReadStreamCodePoint(cp, ioPrefix)) return false;
    // Above 16 bits a character becomes two units: U+1F600 gives D83D now, and DE00 waits in
    // m_pendingLow for the next call.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        c = static_cast<char16_t>(0xD800 + (cp >> 10));
        m_pendingLow = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        c = static_cast<char16_t>(cp);
    }
    return true;
}

char16_t JSONTokener::Next() {
    if (useLastChar) {
        useLastChar = false;
        if (lastChar != 0) ++index;
        return lastChar;
    }
    char16_t c = 0;
    if (!Read(c, "IOException;") || c == 0) {
        lastChar = 0;
        return 0;
    }
    lastChar = c;
    ++index;
    return c;
}

std::u16string JSONTokener::NextUnits(int n, const char* ioPrefix) {
    if (n <= 0) return {};
    std::u16string units;
    units.reserve(static_cast<std::size_t>(n));
    if (useLastChar) {
        useLastChar = false;
        units.push_back(lastChar);
    }
    char16_t c = 0;
    while (static_cast<int>(units.size()) < n && Read(c, ioPrefix)) units.push_back(c);
    // Counted before the length check, so the error names the place where the input ran out. A
    // pushed-back character counts again here because Back took it off.
    index += static_cast<int>(units.size());
    if (static_cast<int>(units.size()) < n) throw SyntaxError("Substring bounds error");
    lastChar = units.back();
    return units;
}

std::string JSONTokener::Next(int n) { return core::text::Utf16ToUtf8(NextUnits(n, "IOException:")); }

char16_t JSONTokener::NextClean() {
    for (;;) {
        char16_t c = Next();
        // The 0 must be let through: Next keeps answering it at the end of the input, and skipping
        // it would loop forever.
        if (c == 0 || c > u' ') return c;
    }
}

std::string JSONTokener::NextString(char16_t quote) {
    std::u16string text;
    for (;;) {
        // From text in memory, the plain characters up to the next quote, escape or line end go in one run.
        if (!m_reader && !useLastChar) {
            const std::size_t start = m_position;
            std::size_t end = start;
            for (; end < m_text.size(); ++end) {
                const char16_t u = m_text[end];
                if (u == quote || u == u'\\' || u == u'\n' || u == u'\r' || u == 0) break;
            }
            if (end > start) {
                text.append(m_text, start, end - start);
                m_position = end;
                index += static_cast<int>(end - start);
                // Leaves index and lastChar as if Next had returned each character of the run, so
                // Back and error positions stay right.
                lastChar = m_text[end - 1];
            }
        }
        char16_t c = Next();
        switch (c) {
        case 0:
        case u'\n':
        case u'\r': throw SyntaxError("Unterminated string");
        case u'\\':
            c = Next();
            switch (c) {
            case u'b': text.push_back(u'\b'); break;
            case u't': text.push_back(u'\t'); break;
            case u'n': text.push_back(u'\n'); break;
            case u'f': text.push_back(u'\f'); break;
            case u'r': text.push_back(u'\r'); break;
            case u'u': {
                std::string digits = core::text::Utf16ToUtf8(NextUnits(4, "IOException:"));
                std::optional<std::int32_t> code = core::json::ParseRadix(digits, 16);
                if (!code) throw std::invalid_argument("Could not find any recognizable digits in \"" + digits + "\".");
                text.push_back(static_cast<char16_t>(*code));
                break;
            }
            case u'"':
            case u'\'':
            case u'/':
            case u'\\': text.push_back(c); break;
            default: throw SyntaxError("Illegal escape.");
            }
            break;
        default:
            if (c == quote) return core::text::Utf16ToUtf8(text);
            text.push_back(c);
        }
    }
}

JSONObjectValue JSONTokener::NextValue() {
    char16_t c = NextClean();
    switch (c) {
    case u'"':
    case u'\'': return NextString(c);
    // The bracket is pushed back so that the constructor finds it as its first character.
    case u'{': Back(); return std::make_shared<JSONObject>(*this);
    case u'[':
    case u'(': Back(); return std::make_shared<JSONArray>(*this);
    default: break;
    }
    std::u16string token;
    // Spaces do not end a token, so "a b ," gives "a b" after trimming. Control characters,
    // delimiters and the 0 at the end do.
    while (c >= u' ' && !IsValueDelimiter(c)) {
        token.push_back(c);
        c = Next();
    }
    // The character that ended the token, such as a comma, belongs to the enclosing object or
    // array and is left for it to read.
    Back();
    std::u16string trimmed = core::json::Trim(token);
    // Happens when the first character is itself a delimiter, such as a comma where a value is
    // due.
    if (trimmed.empty()) throw SyntaxError("Missing value");
    return JSONObject::StringToValue(core::text::Utf16ToUtf8(trimmed));
}

void JSONTokener::Back() {
    // Only lastChar is remembered, so a second step back would have no character to return.
    if (useLastChar || index <= 0) throw JSONException("Stepping back two steps is not supported");
    --index;
    useLastChar = true;
}

JSONException JSONTokener::SyntaxError(const std::string& message) const { return JSONException(message + ToString()); }

std::string JSONTokener::ToString() const { return " at character " + std::to_string(index); }

JSONTokener::NestingGuard::NestingGuard(JSONTokener& tokener) : m_tokener(tokener) {
    // Checked before counting: the destructor does not run when a constructor throws, so a level
    // counted first would never be taken off again.
    if (m_tokener.m_depth >= MAX_DEPTH)
        throw m_tokener.SyntaxError("Nesting deeper than " + std::to_string(MAX_DEPTH) + " levels");
    ++m_tokener.m_depth;
}

JSONTokener::NestingGuard::~NestingGuard() { --m_tokener.m_depth; }

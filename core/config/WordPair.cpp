/*
 * Parses the two-language text line by line into a map sorted by key. Blank lines, comments and
 * lines without "=" are passed over silently, while a line without the language separator is
 * logged and skipped.
 */
#include "core/config/WordPair.h"

#include "engine/runtime/Log.h"

namespace {
std::string ReplaceEscapedLineBreaks(std::string s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash as the very last character has no partner and is copied as it is.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}
} // namespace

std::map<std::string, WordPair> ParseWords(std::string_view text) {
    std::map<std::string, WordPair> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // One past the size ends the loop after a last line that has no line break.
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        // Files with Windows line ends leave a carriage return that would otherwise stick to the
        // Chinese text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        // The first "=" splits the line, so the texts themselves may contain more.
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key(line.substr(0, eq));
        std::string body = ReplaceEscapedLineBreaks(std::string(line.substr(eq + 1)));
        std::size_t sep = body.find("|||");
        if (sep == std::string::npos) {
            engine::Log::Warning("words: the line for '" + key + "' has no \"|||\" and is skipped");
            continue;
        }
        std::string en = body.substr(0, sep);
        std::string rest = body.substr(sep + 3);
        // Anything after a second separator is dropped: "k=A|||B|||C" yields A and B. Without one,
        // find returns npos and the whole rest is taken.
        std::string zh = rest.substr(0, rest.find("|||"));
        if (words.count(key)) engine::Log::Warning("words: the key '" + key + "' occurs twice; the later line wins");
        words[key] = WordPair{key, std::move(en), std::move(zh)};
    }
    return words;
}

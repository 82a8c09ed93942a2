#pragma once
#include <map>
#include <string>
#include <string_view>

// One entry of the two-language text table.
struct WordPair {
    std::string key;
    std::string en;
    std::string zh;
};

// The "words" text: one entry per line, key "=" English "|||" Chinese; "#" starts a comment line.
std::map<std::string, WordPair> ParseWords(std::string_view text);

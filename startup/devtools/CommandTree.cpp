/*
 * Stores console commands in a tree of words and turns typed lines into calls. Run splits a line
 * with BuildWords, walks the tree as far as the words match and passes the node's command and the
 * remaining words to Execute; Complete walks the same way but answers text. Nodes are reached
 * under one shared, non-recursive lock. Run, RunCommand and Complete copy what they need and
 * release it before they call a command or write to the console, so a command may itself use the
 * tree.
 */
#include "startup/devtools/CommandTree.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/lua/LuaRef.h"
#include "engine/runtime/Log.h"
#include "packages/layout/Common.h"
#include "startup/devtools/Console.h"
#include "startup/devtools/ConsoleServer.h"

namespace {

// Keeps empty parts, unlike SplitWords: "log " gives "log" and "", and Complete relies on that
// last empty word to list what may follow. An empty text gives one empty part, never an empty
// list.
std::vector<std::string> SplitAtSpaces(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(' ', start);
        parts.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) return parts;
        start = space + 1;
    }
}

std::string WithoutLeading(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : line;
}

} // namespace

const std::vector<std::string> CommandTree::emptyArgs;

CommandTree::CommandTree() : m_lock(std::make_shared<std::mutex>()) {}
// Used for child nodes, which get the root's lock instead of one of their own.
CommandTree::CommandTree(std::shared_ptr<std::mutex> lock) : m_lock(std::move(lock)) {}

void CommandTree::Add(const CommandAttribute& command) {
    std::lock_guard<std::mutex> lock(*m_lock);
    CommandTree* node = this;
    for (const std::string& word : SplitAtSpaces(Common::ToLower(command.m_command))) {
        auto& child = node->m_subcommands[word];
        // Written with new because the constructor is private, which std::make_unique could not
        // call.
        if (!child) child.reset(new CommandTree(m_lock));
        node = child.get();
    }
    // Replaces just the command; subcommands already under this node stay, so "a" may be added
    // after "a b".
    node->m_command = command;
}

std::vector<std::string> CommandTree::SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (i < line.size()) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        std::size_t end;
        // A quote opens a quoted word only at the start of a word and only if another quote
        // follows. Otherwise the word runs to the next space, so an unclosed "ab c gives ab and c.
        const std::size_t closing = line[i] == '"' ? line.find('"', i + 1) : std::string::npos;
        if (closing != std::string::npos) {
            end = closing + 1;
        } else {
            end = i;
            while (end < line.size() && !isSpace(line[end])) ++end;
        }
        std::string word = line.substr(i, end - i);
        // Removes quotes inside a word too: a"b becomes ab. A pair of quotes with nothing between
        // them still adds one empty word, which lets an empty argument be passed.
        word.erase(std::remove(word.begin(), word.end(), '"'), word.end());
        words.push_back(std::move(word));
        i = end;
    }
    return words;
}

std::vector<std::string> CommandTree::BuildWords(int state, const std::string& line) {
    switch (state) {
    // In these states the line is not split, so spaces and quotes reach the command unchanged as
    // one argument.
    case Console::STATE_TAIL: return {"log", WithoutLeading(line, "log ")};
    case Console::STATE_LUA: return {"lua", WithoutLeading(line, "lua ")};
    case Console::STATE_LUA_MAIN: return {"luam", WithoutLeading(line, "lua ")};
    default: {
        std::vector<std::string> words = SplitWords(line);
        for (const std::string& word : words) engine::Log::Info(word);
        return words;
    }
    }
}

void CommandTree::Run(Console& console, const std::string& line) {
    // Done before the lock is taken, because BuildWords may write to the engine log.
    const std::vector<std::string> words = BuildWords(console.CurrentState(), line);
    std::optional<CommandAttribute> command;
    std::vector<std::string> args;
    {
        std::lock_guard<std::mutex> lock(*m_lock);
        const CommandTree* node = this;
        std::size_t i = 0;
        for (; i < words.size(); ++i) {
            auto it = node->m_subcommands.find(Common::ToLower(words[i]));
            // The first word that is no subcommand begins the arguments. With a command "set
            // speed", the line "SET Speed Fast" reaches it with the one argument "Fast", in its
            // typed case.
            if (it == node->m_subcommands.end()) break;
            node = it->second.get();
        }
        args.assign(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
        // Copied under the lock, since Add may replace the node's command as soon as it is
        // released. A node on the way to longer commands holds none, and Execute then reports it
        // as not found.
        command = node->m_command;
    }
    Execute(console, command, args);
}

void CommandTree::RunCommand(Console& console, const std::vector<std::string>& args) {
    std::optional<CommandAttribute> command;
    {
        std::lock_guard<std::mutex> lock(*m_lock);
        command = m_command;
    }
    // The lock is already released here, so the command may add others.
    Execute(console, command, args);
}

void CommandTree::Execute(Console& console, const std::optional<CommandAttribute>& command,
                          const std::vector<std::string>& args) {
    if (!command || !command->m_callback) {
        console.Log("command not found");
        return;
    }
    // A failing command must not take the request thread (or the frame) down with it.
    auto run = [&console, callback = command->m_callback, args] {
        try {
            // The callback and the arguments are the lambda's own copies, so it does not depend on
            // the caller's variables.
            callback(args);
        } catch (const engine::LuaError& e) {
            console.Log(std::string(e.what()) + "\n" + e.traceback);
        } catch (const std::exception& e) {
            console.Log(e.what());
        }
    };
    if (command->m_runOnMainThread)
        ConsoleServer::Invoke(run);
    else
        run();
}

std::string CommandTree::Complete(Console& console, const std::string& partialCommand) {
    const std::vector<std::string> words = SplitAtSpaces(partialCommand);
    std::string result;
    std::vector<std::string> listed; // candidates to show, as full lines
    bool listedAsChildren = false;
    std::string typed;
    {
        std::lock_guard<std::mutex> lock(*m_lock);
        const CommandTree* node = this;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const bool last = i + 1 == words.size();
            const std::string word = Common::ToLower(words[i]);
            auto it = node->m_subcommands.find(word);
            // An exact match wins over longer names: with "lua" and "luam" present, typing "lua"
            // answers "lua" and lists nothing if "lua" has a command.
            if (it != node->m_subcommands.end()) {
                result += it->first + (last ? "" : " ");
                node = it->second.get();
                // A complete word without a command of its own is only a prefix, so its children
                // are offered at once, without a space having to be typed.
                if (last && !node->m_command && !node->m_subcommands.empty()) {
                    listedAsChildren = true;
                    for (const auto& [name, child] : node->m_subcommands) listed.push_back(result + " " + name);
                }
                continue;
            }
            if (!last) return result;
            std::vector<std::string> candidates;
            for (const auto& [name, child] : node->m_subcommands)
                if (name.compare(0, word.size(), word) == 0) candidates.push_back(name);
            // The trailing space lets the next completion go straight on to the following word:
            // with "help" as the only match, "he" becomes "help ".
            if (candidates.size() == 1) return result + candidates.front() + " ";
            typed = result + words[i];
            // Each candidate is listed with the words before it, so it can be used as a full line.
            // No candidate leaves the list empty, and the typed text is answered without any
            // output.
            for (const std::string& name : candidates) listed.push_back(result + name);
            result = typed;
            break;
        }
    }
    // Runs after the lock is released; writing to the console takes the console's own mutex, so
    // the two are not nested.
    if (!listed.empty()) {
        console.LogCommand(listedAsChildren ? result : typed);
        for (const std::string& line : listed) console.Log(line);
    }
    return result;
}

std::vector<CommandAttribute> CommandTree::Enumerate() const {
    std::vector<CommandAttribute> out;
    // Locked once for the whole walk. Collect must not lock, because the child nodes share this
    // mutex and it is not recursive.
    std::lock_guard<std::mutex> lock(*m_lock);
    Collect(out);
    return out;
}

void CommandTree::Collect(std::vector<CommandAttribute>& out) const {
    if (m_command) out.push_back(*m_command);
    for (const auto& [name, child] : m_subcommands) child->Collect(out);
}

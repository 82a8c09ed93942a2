#pragma once
// Which more-games entry a report is about; the value names are the report parameters sent to the Java host.
#include <cstdint>

namespace MoreGame {

enum class MoreGameType : std::int32_t { moregame_butt_main_entry = 0, moregame_butt_game_own = 1 };

inline const char* MoreGameTypeName(MoreGameType type) {
    return type == MoreGameType::moregame_butt_main_entry ? "moregame_butt_main_entry" : "moregame_butt_game_own";
}

} // namespace MoreGame

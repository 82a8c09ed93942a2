#pragma once
// The action vocabularies of tracker one's records, sent as their member names.
#include <string>

namespace TAVROSTAT {

enum class ActionType {
    launch = 0,
    install = 1,
    active = 2,
    sessionIn = 3,
    sessionOut = 4,
    purchase = 5,
    custom = 6,
    enter_product_details_page = 7,
    place_order = 8,
    exit_product_details_page = 9,
    payment_success = 10,
    payment_failed = 11,
};

enum class ADSActionType {
    get = 0,
    buffer = 1,
    show = 2,
    click = 3,
    install = 4,
    pageIn = 5,
    pageOut = 6,
    playOver = 7,
    palySkip = 8, // spelt so on the wire
};

enum class ADSShowType {
    splash = 0,
    inter = 1,
    banner = 2,
    video = 3,
    Float = 4, // sent as "float"
    moregame_butt_main_entry = 5,
    moregame_butt_game_own = 6,
    moregame_promotion = 7,
};

// The text each member is sent as; the number as text for a value outside the enumeration.
std::string ToText(ActionType type);
std::string ToText(ADSActionType type);
std::string ToText(ADSShowType type);

} // namespace TAVROSTAT

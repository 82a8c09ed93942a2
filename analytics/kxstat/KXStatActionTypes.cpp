/*
 * Turns the action enumerations into the text sent in tracker records, by using a member's value
 * as an index into a table of names.
 */
#include "analytics/kxstat/KXStatActionTypes.h"

#include <iterator>

namespace TAVROSTAT {

namespace {
// N comes from the array itself, so the bound follows the table. With the twelve action names, 11
// gives payment_failed and 12 gives the text 12.
template <std::size_t N>
std::string Name(const char* const (&names)[N], int value) {
    if (value >= 0 && value < static_cast<int>(N)) return names[value];
    return std::to_string(value);
}
} // namespace

std::string ToText(ActionType type) {
    // The order must follow the enumeration's values from 0 without gaps.
    static const char* const NAMES[] = {"launch",     "install",        "active",
                                        "sessionIn",  "sessionOut",     "purchase",
                                        "custom",     "enter_product_details_page",
                                        "place_order", "exit_product_details_page",
                                        "payment_success", "payment_failed"};
    return Name(NAMES, static_cast<int>(type));
}

std::string ToText(ADSActionType type) {
    static const char* const NAMES[] = {"get", "buffer", "show", "click", "install",
                                        "pageIn", "pageOut", "playOver", "palySkip"};
    return Name(NAMES, static_cast<int>(type));
}

std::string ToText(ADSShowType type) {
    static const char* const NAMES[] = {"splash", "inter", "banner", "video", "float",
                                        "moregame_butt_main_entry", "moregame_butt_game_own", "moregame_promotion"};
    return Name(NAMES, static_cast<int>(type));
}

} // namespace TAVROSTAT

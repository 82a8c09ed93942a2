/*
 * Maps each download state to a string literal; a number outside the four states gives "Unknown",
 * so the result is never null.
 */
#include "packages/download/ContentStateEnum.h"

const char* ContentStateEnumName(ContentStateEnum state) {
    switch (state) {
    case ContentStateEnum::Downloading: return "Downloading";
    case ContentStateEnum::Canceling: return "Canceling";
    case ContentStateEnum::Completed: return "Completed";
    case ContentStateEnum::Failed: return "Failed";
    }
    return "Unknown";
}

#pragma once
// Something that shows pages by index: the pager, as its page dots see it.
#include <cstdint>

namespace MoreGame::UI {

class IPage {
public:
    virtual ~IPage() = default;
    virtual void ShowPage(std::int32_t index) = 0;
};

} // namespace MoreGame::UI

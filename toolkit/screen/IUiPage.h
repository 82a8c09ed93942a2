#pragma once
// Something that shows pages by index: the pager, as its page dots see it.
class IUiPage {
public:
    virtual ~IUiPage() = default;
    virtual void ShowPage(int index) = 0;
};

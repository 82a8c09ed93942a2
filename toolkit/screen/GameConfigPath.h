#pragma once
// Fixed names of the UI root set-up.
class GameConfigPath {
public:
    // Built-in resource path of the UI root template.
    static constexpr const char* UIROOT = "UI/UI Root";
    static constexpr int UICAMERADEPTH = 1;
};

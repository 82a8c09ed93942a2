#pragma once
// The eight reference points of a hidden corner-press sequence; the developer switch class names it
// RuntimeDebug::CommandPosEnum, and the settings record carries a default sequence of them.
enum class CommandPosEnum { LeftTop = 0, Top = 1, RightTop = 2, Right = 3, RightBottom = 4, Bottom = 5, LeftBottom = 6, Left = 7 };

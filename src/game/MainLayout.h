#pragma once
// The main window's layout figures, in pixels at 96 dots per inch (15 twips each): the
// main window's design places its panels by them, and the clamps of the board size and
// the window's size at start are worked out from them.

// The margin round the panels.
inline constexpr int kMarginPx = 15;
// The score panel fraScore.
inline constexpr int kScorePanelWidthPx = 292;
inline constexpr int kScorePanelHeightPx = 97;
// The board picture's left edge where no time frame stands beside it: the wider of the
// window's two layouts.
inline constexpr int kBoardLeftPx = 111;
// Room for the menu bar above the client area, known before the menu bar exists.
inline constexpr int kMenuBarPx = 20;

// The client area beside the board area in the wider layout: the board picture's left
// edge and the margin right of it; the margins above and below the score panel and the
// margin below the board.
inline constexpr int kWidthBesideBoardPx = kBoardLeftPx + kMarginPx;
inline constexpr int kHeightBesideBoardPx = kMarginPx + kScorePanelHeightPx + kMarginPx + kMarginPx;

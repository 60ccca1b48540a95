/*
 * Creates the board grid and clamps the board settings read at start. HistorySize turns a board
 * size into the highest move number.
 */
#include "game/Board.h"

#include <algorithm>

#include "runtime/Numbers.h"
#include "settings/ColorMap.h"

// One extra column and row keep index 0 unused, so an 11 x 12 board holds 12 x 13 = 156 cells.
Board::Board(int16_t GameColumns, int16_t GameRows)
    : columns_(GameColumns),
      rows_(GameRows),
      cells_(static_cast<std::size_t>(GameColumns + 1) * (GameRows + 1)) {}

void ApplyBoardDefaults(int16_t& GameRows, int16_t& GameColumns, int16_t& MaxBallsOnStart,
                        int16_t& colours) {
  // A 0 means the setting is absent. Defaults are filled in first, so the clamps below also apply
  // to them.
  if (MaxBallsOnStart == 0) MaxBallsOnStart = kDefaultMaxBallsOnStart;
  if (GameRows == 0) GameRows = kDefaultGameRows;
  if (GameColumns == 0) GameColumns = kDefaultGameColumns;
  if (colours == 0) colours = kDefaultBallColors;
  GameRows = std::clamp<int16_t>(GameRows, 1, kMaxGameRows);
  GameColumns = std::clamp<int16_t>(GameColumns, 1, kMaxGameColumns);
  colours = std::clamp<int16_t>(colours, 1, kBallPictures);
}

int16_t HistorySize(int16_t GameColumns, int16_t GameRows) {
  // The product is checked into int16 before it is halved; CInt rounds, so 11 x 12 = 132 gives 66.
  return rt::CInt(static_cast<double>(rt::CheckedInt16(int32_t{GameColumns} * GameRows)) / 2.0);
}

/*
 * Deals boards and judges them. FillBoard draws each cell's colour at random, redrawing any colour
 * that is already at its cap. IsAcceptableDeal checks a dealt board's largest group.
 * DealCanBeAccepted tells ahead of time whether any deal of these settings can pass that check.
 */
#include "game/Deal.h"

#include <algorithm>

#include "runtime/Numbers.h"
#include "runtime/Random.h"

namespace {

int16_t DrawColor(int16_t BallColors) {
  // Rnd scaled by the colour count and truncated gives 0 .. BallColors - 1; the min keeps that
  // upper bound whatever the product comes to.
  const auto colour = static_cast<int16_t>(rt::Int(static_cast<double>(rt::Rnd()) * BallColors));
  return std::min<int16_t>(colour, BallColors - 1);
}

}  // namespace

int16_t ColorCap(int32_t cells, int16_t colours) {
  return rt::CInt(static_cast<double>(cells) / colours + 1.0);
}

Board FillBoard(int16_t GameColumns, int16_t GameRows, int16_t colours, int32_t CellWidth,
                int32_t CellHeight) {
  Board board(GameColumns, GameRows);
  const int16_t cap = ColorCap(board.Cells(), colours);
  // Counts per colour; only indexes 0 .. colours - 1 are ever used.
  std::vector<int16_t> counts(colours + 1, 0);
  for (int c = 1; c <= GameColumns; ++c)
    for (int r = 1; r <= GameRows; ++r) {
      int16_t colour = DrawColor(colours);
      while (counts[colour] + 1 > cap) colour = DrawColor(colours);
      ++counts[colour];
      BoardCell& cell = board(c, r);
      cell.Col = static_cast<int16_t>(c);
      cell.Row = static_cast<int16_t>(r);
      // The product is formed in 64 bits and then checked into 32, so a large board or cell size
      // cannot wrap silently.
      cell.Left = rt::CheckedInt32(int64_t{c - 1} * CellWidth);
      cell.Top = rt::CheckedInt32(int64_t{r - 1} * CellHeight);
      cell.ColorIndex = colour;
      cell.PicIndex = PicIndexAt(c, r, GameRows);
      cell.Occupied = true;
    }
  return board;
}

bool IsAcceptableDeal(int16_t best, int16_t MaxBallsOnStart) {
  // A largest group of 1 means no two touching balls share a colour, so no move exists.
  return best <= MaxBallsOnStart && best != 1;
}

bool DealCanBeAccepted(int16_t GameColumns, int16_t GameRows, int16_t colours,
                       int16_t MaxBallsOnStart) {
  const int32_t cells = int32_t{GameColumns} * GameRows;
  // These are the cases where no board can pass, whatever the colours.
  if (MaxBallsOnStart < 2 || cells == 1) return false;
  // With one colour the whole board is one group, so it passes only if all cells fit under
  // MaxBallsOnStart.
  return colours > 1 || cells <= MaxBallsOnStart;
}

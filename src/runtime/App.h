#pragma once
// What the runtime names and says on the program's behalf. The runtime never spells the
// program's name itself: main() hands these facts over before anything else runs, and
// everything below reads them from here.
#include <QString>

namespace rt {

struct AppFacts {
  // The program's name as the user sees it: the caption of a box given none, and the
  // name the sound server lists the program under.
  QString Title;
  // The program's name in file names, lower case and without blanks: its state folder,
  // the socket of its running copy, the first line of a rollback copy.
  QString FileName;
  int Major = 0;
  int Minor = 0;
  int Revision = 0;
  // The line on stderr when the program finds no display to show its windows on.
  QString NoDesktopLine;
  // The box when a copy of the program runs that this start cannot reach.
  QString RunningElsewhereText;
  // The line on stderr, after the file's path and ": ", when a save that was cut short
  // could not be undone.
  QString TornFileLine;
};

void SetApp(AppFacts facts);
const AppFacts& App();

}  // namespace rt

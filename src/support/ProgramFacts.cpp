/*
 * Hands the program's title, file name, version 1.0.0 and the messages the runtime shows on its
 * behalf to rt::SetApp in one call.
 */
#include "support/ProgramFacts.h"

#include "runtime/App.h"

void HandProgramFactsToRuntime() {
  // Designated initializers must name the fields in the order the struct declares them.
  rt::SetApp({
      .Title = QStringLiteral("Quonk-Tirrel"),
      .FileName = QStringLiteral("quonk-tirrel"),
      .Major = 1,
      .Minor = 0,
      .Revision = 0,
      .NoDesktopLine = QStringLiteral(
          "Quonk-Tirrel braucht eine grafische Oberfläche: keine Anzeige gefunden (DISPLAY oder WAYLAND_DISPLAY)."),
      .RunningElsewhereText = QStringLiteral(
          "Quonk-Tirrel wird schon gespielt, vielleicht von einem anderen Benutzer dieses Computers."),
      .TornFileLine = QStringLiteral(
          "Ein abgebrochenes Speichern ließ sich nicht rückgängig machen; die Datei wird nicht mehr geschrieben, bis "
          "ein späterer Start sie wiederherstellt."),
  });
}

/*
 * Gives each error number its German description and builds the runtime error from both; Raise
 * throws it, and the number-only constructor takes its text from the table below.
 */
#include "runtime/RuntimeError.h"

namespace rt {

namespace {

// Any number without a case of its own, including 0 or an unknown one, gets the general
// application-defined description.
QString ErrorDescription(int number) {
  switch (number) {
    case ErrOverflow: return QStringLiteral("Überlauf");
    case ErrSubscript: return QStringLiteral("Index außerhalb des gültigen Bereichs");
    case ErrInternal: return QStringLiteral("Interner Fehler");
    case ErrFileNotFound: return QStringLiteral("Datei nicht gefunden");
    case ErrFileAccess: return QStringLiteral("Fehler beim Zugriff auf Pfad/Datei");
    case ErrPathNotFound: return QStringLiteral("Pfad nicht gefunden");
    case ErrInvalidPicture: return QStringLiteral("Ungültiges Bild");
    case ErrInvalidPropertyValue: return QStringLiteral("Ungültiger Eigenschaftswert");
    default: return QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
  }
}

}  // namespace

RuntimeError::RuntimeError(int number) : RuntimeError(number, ErrorDescription(number)) {}

// what() returns the same description, converted to a std::string.
RuntimeError::RuntimeError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

void Raise(int number) { throw RuntimeError(number); }

}  // namespace rt

/*
 * Reads and writes single keys of the settings file through the runtime's profile calls, trimming
 * blanks off each value read. IniWriteBatch instead edits the file in memory through
 * rt::ProfileEdit and saves it once on Commit. On both paths an empty value counts as stored even
 * when the store fails.
 */
#include "settings/IniHandler.h"

#include "runtime/Files.h"
#include "runtime/Profile.h"

QString IniFile;

namespace {

// Only spaces are trimmed, not tabs: "  7 " gives "7", and an all-blank value gives empty text.
QString WithoutBlanks(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first] == QLatin1Char(' ')) ++first;
  while (last > first && text[last - 1] == QLatin1Char(' ')) --last;
  return text.mid(first, last - first);
}

}  // namespace

QString ReadIniValue(const QString& Section, const QString& Key) {
  return WithoutBlanks(rt::ReadProfileString(Section, Key, IniFile));
}

bool WriteIniValue(const QString& Section, const QString& Key, const QString& Value,
                   bool UseFallback) {
  // The fallback file sits in the program's folder, apart from IniFile.
  const QString target = UseFallback ? rt::AppFile(QStringLiteral("RUMPEL.INI")) : IniFile;
  const bool written = rt::WriteProfileString(Section, Key, Value, target);
  return written || Value.isEmpty();
}

IniWriteBatch::IniWriteBatch() : edit_(IniFile) {}

bool IniWriteBatch::Write(const QString& Section, const QString& Key, const QString& Value) {
  return edit_.Set(Section, Key, Value) || Value.isEmpty();
}

bool IniWriteBatch::Commit() { return edit_.Save(); }

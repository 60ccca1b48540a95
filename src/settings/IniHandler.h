#pragma once
// The settings file: one key read or written per call, straight to the file, nothing
// cached. Missing files, sections and keys read as empty text; each reader applies
// its own default.
#include <QString>

#include "runtime/Profile.h"

// Full path of the settings file; the main window sets it before anything reads it.
extern QString IniFile;
// The settings file's name in the program's folder.
inline const QString kIniFileName = QStringLiteral("QT.Ini");

// The value of Key in Section of IniFile without surrounding blanks; empty when
// missing. At most 32000 characters. Never fails.
QString ReadIniValue(const QString& Section, const QString& Key);

// Stores Value under Key in Section of IniFile, or of "RUMPEL.INI" in the program's
// folder when UseFallback is true. False only when Value is not empty and the write
// failed.
bool WriteIniValue(const QString& Section, const QString& Key, const QString& Value,
                   bool UseFallback = false);

// Many keys of IniFile written as one: the file is read when the batch starts, each
// Write changes it in memory exactly as WriteIniValue would change the file, and Commit
// writes the result once, so the file is either all old or all new.
class IniWriteBatch {
 public:
  IniWriteBatch();
  // False only when Value is not empty and cannot be stored.
  bool Write(const QString& Section, const QString& Key, const QString& Value);
  // False when the file could not be written; it then stays as it was.
  bool Commit();

 private:
  rt::ProfileEdit edit_;
};

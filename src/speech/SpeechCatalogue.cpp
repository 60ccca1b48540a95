/*
 * Builds the speech catalogue by giving each token from 1 to kSpeechTokenCount an entry. Each
 * entry counts the token's numbered recordings on disk and reads its played list, probability and
 * repeat flag from the settings file. RecordingFile names the files both for counting here and for
 * playing elsewhere. DefaultProbability fills in any probability the file leaves at 0.
 */
#include "speech/SpeechCatalogue.h"

#include "runtime/Files.h"
#include "runtime/Numbers.h"
#include "settings/DefaultSettings.h"
#include "settings/SettingKeys.h"
#include "settings/SpeechTokens.h"
#include "support/Folders.h"

namespace {

const QString kComma = QStringLiteral(",");

int16_t CountRecordings(const QString& SpeechPath, const QString& Token) {
  int16_t count = 0;
  while (count < kMaxRecordings && FileExists(RecordingFile(SpeechPath, Token, count + 1))) ++count;
  return count;
}

SpeechEntry LoadEntry(const QString& SpeechPath, int token) {
  SpeechEntry entry;
  entry.Token = SpeechTokenName(token);
  entry.ElementCount = CountRecordings(SpeechPath, entry.Token);
  entry.Played = IniKey::Played.ReadText(token);
  // The list keeps the separator it was appended with until a save strips it.
  if (entry.Played.startsWith(kComma)) entry.Played.remove(0, 1);
  // A hand-edited value beyond a byte takes the nearest end of the range.
  entry.Probability = static_cast<uint8_t>(IniKey::Probability.ReadNumber(token));
  entry.RepeatsAllowed = IniKey::RepeatsAllowed.ReadFlag(token);
  // A stored 0 counts as unset, so the file cannot silence a token: NewGame then speaks at 40.
  if (entry.Probability == 0) entry.Probability = DefaultProbability(token);
  return entry;
}

}  // namespace

QString ReadSpeechPath() {
  const QString path = IniKey::SpeechPath.ReadText();
  // An empty setting falls back to the built-in speech folder.
  return path.isEmpty() ? Folder::Speech : path;
}

QString RecordingFile(const QString& SpeechPath, const QString& Token, int Number) {
  const QString joined = rt::AppPath() + SpeechPath + Token + rt::FormatDigits(Number, 4) + QStringLiteral(".wav");
  return rt::ResolvePath(QStringLiteral("/"), joined);
}

uint8_t DefaultProbability(int Token) {
  switch (Token) {
    case SpeechToken::PointsNearly100: return 70;
    case SpeechToken::PointsFrom20: return 20;
    case SpeechToken::PointsBelow20: return 3;
    case SpeechToken::NewGame: return 40;
    case SpeechToken::NewGameQuestion: return 33;
    case SpeechToken::EndBelow300: return 40;
    default: return 100;
  }
}

SpeechTable BuildSpeechCatalogue(const QString& SpeechPath, bool learnMode) {
  // The table is sized so that a token indexes its own entry; entry 0 keeps its default values.
  SpeechTable table(static_cast<size_t>(kSpeechTokenCount) + 1);
  for (int i = 1; i <= kSpeechTokenCount; ++i) table[static_cast<size_t>(i)] = LoadEntry(SpeechPath, i);
  if (!learnMode) table[SpeechToken::ExplainShutUp].SpokenThisSession = true;
  return table;
}

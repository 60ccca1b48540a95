#include "settings/Settings.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "runtime/Dates.h"
#include "runtime/Files.h"
#include "runtime/RuntimeError.h"
#include "runtime/SafeRewrite.h"
#include "settings/ColorMap.h"
#include "settings/DefaultSettings.h"
#include "settings/IniHandler.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsState.h"
#include "settings/SpeechTokens.h"

namespace {

// A value read for key, as its place holds it.
template <class T>
T ReadAs(const SettingDecl& key) {
  if constexpr (std::is_same_v<T, bool>) {
    return key.ReadFlag();
  } else {
    return static_cast<T>(key.ReadNumber());
  }
}

// Puts what the file holds for key into its place.
struct Load {
  const SettingDecl& key;
  SettingsHost& host;

  template <class T>
  void operator()(T* global) const {
    *global = ReadAs<T>(key);
  }
  template <class T>
  void operator()(HostValue<T> value) const {
    if (value.Set) (host.*value.Set)(ReadAs<T>(key));
  }
  // The rest is read where it is used.
  void operator()(const auto&) const {}
};

// The text the save writes for key; entry holds the statistics of the token for the keys
// numbered by speech token.
struct SavedText {
  const SettingDecl& key;
  const SettingsHost& host;
  const SpeechStatistics& entry;

  template <class T>
  QString operator()(T* global) const {
    return key.Text(*global);
  }
  template <class T>
  QString operator()(HostValue<T> value) const {
    return key.Text((host.*value.Get)());
  }
  QString operator()(HostText text) const { return (host.*text)(); }
  QString operator()(TodaysDate) const { return key.Text(rt::Today()); }
  template <class T>
  QString operator()(T SpeechStatistics::*field) const {
    return key.Text(entry.*field);
  }
  QString operator()(QString SpeechStatistics::*field) const { return entry.*field; }
  QString operator()(std::monostate) const { return {}; }
};

void Save(IniWriteBatch& file, const SettingDecl& key, const SettingsHost& host, int n = 0,
          const SpeechStatistics& entry = {}) {
  file.Write(key.Section, key.Name(n), std::visit(SavedText{key, host, entry}, key.Place));
}

// The colour mode comes with the map it makes. The map is made anew, all zeros, before it
// is built: a mode that builds nothing leaves zeros.
void LoadColorMap() {
  ColorChoice = static_cast<int16_t>(IniKey::ColorChoice.ReadNumber());
  Colors.assign(std::max<int>(BallColors, 0) + 1, 0);
  BuildSettingsColorMap();
}

// The day's play time counts only for the day it was saved on; a date that cannot be
// read is another day.
void ReadPlayTimeToday(SettingsHost& host) {
  const auto lastPlayed = rt::ParseShortDate(IniKey::LastPlayDate.ReadText());
  if (lastPlayed && *lastPlayed == rt::Today())
    host.SetPlayTimeToday(static_cast<float>(IniKey::PlayTime.ReadNumber()));
}

// The statistics of token n as the save writes them: while repeats are allowed the list of
// played recordings is written empty; otherwise it loses the comma it was appended with,
// in the catalogue as well.
SpeechStatistics StatisticsToSave(SettingsHost& host, int n) {
  SpeechStatistics entry = host.SpeechEntry(n);
  if (entry.RepeatsAllowed) {
    entry.Played.clear();
    return entry;
  }
  if (entry.Played.startsWith(QLatin1Char(','))) {
    entry.Played.remove(0, 1);
    host.SetPlayed(n, entry.Played);
  }
  return entry;
}

void SaveSpeechStatistics(SettingsHost& host, IniWriteBatch& file) {
  for (int n = 1; n <= kSpeechTokenCount; ++n) {
    const SpeechStatistics entry = StatisticsToSave(host, n);
    for (const SettingDecl* key : kSpeechTokenKeys) Save(file, *key, host, n, entry);
  }
}

// Before the first read: what an earlier run killed during a save left behind is put
// right, a settings file that is no file stops the start, and a missing one is replaced
// by the default file. So is an empty one (a first start that was cut short), where it
// can be written; one that cannot is read like any file the game may not write: every
// value takes its default.
void PrepareSettingsFile() {
  rt::RepairInterruptedWrites(IniFile);
  if (rt::KindOf(IniFile) == rt::FileKind::kOther) rt::Raise(rt::ErrFileAccess);
  if (!FileExists(IniFile)) {
    WriteDefaultSettings();
    return;
  }
  if (rt::FileLen(IniFile) > 0) return;
  try {
    WriteDefaultSettings();
  } catch (const rt::RuntimeError& e) {
    if (e.Number() != rt::ErrFileAccess) throw;
  }
}

class BusyPointer {
 public:
  explicit BusyPointer(SettingsHost& host) : host_(host) { host_.SetBusyPointer(true); }
  ~BusyPointer() { host_.SetBusyPointer(false); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  SettingsHost& host_;
};

}  // namespace

void ReadSettings(SettingsHost& host) {
  PrepareSettingsFile();
  for (const SettingDecl* key : kSettingsFile) std::visit(Load{*key, host}, key->Place);
  host.CheckSoundMenu(SoundOn);
  LoadColorMap();
  const bool limited = DailyLimitInForce(RestrictedTime);
  host.SetTimeLeftVisible(limited);
  if (limited) ReadPlayTimeToday(host);
}

bool SaveSettings(SettingsHost& host, bool NoSpeech) {
  const BusyPointer busy(host);
  IniWriteBatch file;
  for (const SettingDecl* key : kSettingsFile) Save(file, *key, host);
  if (CommentsOn && !NoSpeech) SaveSpeechStatistics(host, file);
  return file.Commit();
}

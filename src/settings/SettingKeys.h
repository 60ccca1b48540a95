#pragma once
// The keys of the settings file, each declared once: its section and name, how its value
// is written and read back, what a missing value loads as, its line in the default file,
// and where the value lives while the program runs. The settings load and save and the
// default file walk these declarations in their order; the windows that read or write a
// key themselves name it by its declaration.
#include <QDate>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "settings/Settings.h"
#include "settings/SettingsState.h"

// How a value is written and read back. A number read from the file is held to its
// kind's range: a hand-edited value beyond it takes the nearest end of the range, and
// text that is no number reads as 0.
enum class SettingKind : uint8_t {
  kFlag,    // "TRUE" or "FALSE", read back by the key's FlagTest
  kInt16,   // rounded to the nearest whole number, halves to the even one
  kInt32,
  kByte,    // 0 .. 255, written with the number's leading blank (" 70")
  kSingle,  // 32-bit float: ".5", "1.234568E+08"
  kText,
  kDate,    // the short date "23.04.2007"
};

// The three tests a flag is read back with. Each key has its own, and hand-edited files
// rely on them: "false" leaves the sound on but turns learn mode off.
enum class FlagTest : uint8_t {
  kUpperIsTrue,      // on only for "TRUE" in any letter case; a missing key is off
  kNotExactlyFalse,  // off only for exactly "FALSE"; a missing key is on
  kUpperIsNotFalse,  // off for "FALSE" in any letter case; a missing key is on
};

// The sections of the settings file, in the order the default file holds them.
namespace IniSection {
inline constexpr QLatin1String Global("GLOBAL");
inline constexpr QLatin1String Times("TIMES");
inline constexpr QLatin1String Colors("COLORS");
inline constexpr QLatin1String Sound("SOUND");
inline constexpr QLatin1String Speech("SPEECH");
}  // namespace IniSection

// A value the main window holds and lends to the load and the save. Without Set the load
// leaves it to the code that reads it under its own condition.
template <class T>
struct HostValue {
  T (SettingsHost::*Get)() const = nullptr;
  void (SettingsHost::*Set)(T) = nullptr;
};
// A text the main window hands to the save; the code that uses it reads it.
using HostText = QString (SettingsHost::*)() const;
// The date of the save itself.
struct TodaysDate {};

// Where a key's value lives while the program runs: a global of the settings state, a
// value of the main window, a field of a speech catalogue entry (the keys numbered by
// speech token), or nowhere the load and the save reach (keys only a window reads or
// writes itself).
using SettingPlace =
    std::variant<std::monostate, bool*, int16_t*, int32_t*, float*, HostValue<int16_t>, HostValue<float>,
                 HostText, TodaysDate, int16_t SpeechStatistics::*, uint8_t SpeechStatistics::*,
                 bool SpeechStatistics::*, QString SpeechStatistics::*>;

// One key of the settings file.
struct SettingDecl {
  QLatin1String Section;
  // The key as it is written; a read finds it in any letter case. A numbered key is this
  // followed by its number ("PLAYED_7", "CHOOSECOLOR3").
  QLatin1String Key;
  SettingKind Kind;
  FlagTest Test = FlagTest::kUpperIsTrue;
  bool Numbered = false;
  // A number that reads as 0 (missing, empty or 0) loads as this; 0 keeps it.
  double WhenZero = 0;
  // A text that reads as empty loads as this; null keeps it empty.
  const char* WhenEmpty = nullptr;
  // The value of the key's line in the default file; null when the default file has no
  // line for it.
  const char* DefaultFile = nullptr;
  SettingPlace Place = {};

  // The key's name, with the number n when it is numbered.
  QString Name(int n = 0) const;
  // The stored text without surrounding blanks, WhenEmpty when it is empty.
  QString ReadText(int n = 0) const;
  // The stored flag by the key's own test, or by another one.
  bool ReadFlag(int n = 0) const { return ReadFlag(Test, n); }
  bool ReadFlag(FlagTest test, int n = 0) const;
  // The stored number, held to the kind's range; WhenZero for 0.
  double ReadNumber(int n = 0) const;
  // A flag or a number as this key writes it.
  QString Text(double value) const;
  QString Text(const QDate& date) const;
  // Writes value to the file at once; false when it could not be stored.
  bool Write(double value) const;
  bool WriteNumbered(int n, double value) const;
};

// Every key of the settings file, each declared once, in the order of the file. The save
// writes each key that has a place from there, in this order, and the default file lists
// its keys in this order too; the keys numbered by speech token follow, token by token, in
// the last section. The load puts into its place what it can read without a rule of its
// own; whatever needs one (the day's play time, the colour mode, the speech catalogue, the
// options dialog's keys) reads the key by its declaration where the rule is.
#define QUONK_SETTINGS_KEYS(KEY)                                                                              \
  KEY(AllowTimeSettingsEdit, .Section = IniSection::Global, .Key = QLatin1String("ALLOWTIMESETTINGSEDIT"),     \
      .Kind = SettingKind::kFlag, .Test = FlagTest::kUpperIsTrue, .DefaultFile = "TRUE",                       \
      .Place = &::AllowTimeSettingsEdit)                                                                       \
  /* The board's size and the deal's largest group take their defaults in the main window's                   \
     layout step, which knows the limits of the screen. */                                                     \
  KEY(GameRows, .Section = IniSection::Global, .Key = QLatin1String("GAMEROWS"), .Kind = SettingKind::kInt16, \
      .Place = HostValue<int16_t>{&SettingsHost::GameRows, &SettingsHost::SetGameRows})                        \
  KEY(GameColumns, .Section = IniSection::Global, .Key = QLatin1String("GAMECOLUMNS"),                         \
      .Kind = SettingKind::kInt16,                                                                             \
      .Place = HostValue<int16_t>{&SettingsHost::GameColumns, &SettingsHost::SetGameColumns})                  \
  KEY(Highscore, .Section = IniSection::Global, .Key = QLatin1String("HIGHSCORE"), .Kind = SettingKind::kInt32, \
      .DefaultFile = " 100", .Place = &::Highscore)                                                            \
  /* Twips; 0, 0 centres the window. */                                                                        \
  KEY(PosTop, .Section = IniSection::Global, .Key = QLatin1String("PosTop"), .Kind = SettingKind::kSingle,     \
      .Place = HostValue<float>{&SettingsHost::WindowTop, &SettingsHost::SetWindowTop})                        \
  KEY(PosLeft, .Section = IniSection::Global, .Key = QLatin1String("PosLeft"), .Kind = SettingKind::kSingle,   \
      .Place = HostValue<float>{&SettingsHost::WindowLeft, &SettingsHost::SetWindowLeft})                      \
  /* The options dialog's tab shown last. */                                                                   \
  KEY(LastOptionsTab, .Section = IniSection::Global, .Key = QLatin1String("LASTOPTIONSTAB"),                   \
      .Kind = SettingKind::kInt16)                                                                             \
  /* Seconds. A value of -1 or less means no daily limit. */                                                   \
  KEY(RestrictedTime, .Section = IniSection::Times, .Key = QLatin1String("RESTRICTEDTIME"),                    \
      .Kind = SettingKind::kSingle, .WhenZero = 1800, .Place = &::RestrictedTime)                              \
  /* The day of the last save; the day's play time counts only on that day. A file without                    \
     it names a day long past. */                                                                              \
  KEY(LastPlayDate, .Section = IniSection::Times, .Key = QLatin1String("LASTPLAYDATE"),                        \
      .Kind = SettingKind::kDate, .WhenEmpty = "23.04.2007", .Place = TodaysDate{})                            \
  /* Seconds played on that day: the load reads it only for today, and only under a limit. */                 \
  KEY(PlayTime, .Section = IniSection::Times, .Key = QLatin1String("PLAYTIME"), .Kind = SettingKind::kSingle,  \
      .Place = HostValue<float>{&SettingsHost::PlayTimeToday, nullptr})                                        \
  KEY(AbsoluteTime, .Section = IniSection::Times, .Key = QLatin1String("ABSOLUTETIME"),                        \
      .Kind = SettingKind::kSingle, .Place = &::AbsoluteTime)                                                  \
  KEY(ToleranceTime, .Section = IniSection::Times, .Key = QLatin1String("TOLERANCETIME"),                      \
      .Kind = SettingKind::kSingle, .WhenZero = 30, .Place = &::ToleranceTime)                                 \
  KEY(BallColors, .Section = IniSection::Colors, .Key = QLatin1String("BALLCOLORS"), .Kind = SettingKind::kInt16, \
      .WhenZero = kDefaultBallColors, .Place = &::BallColors)                                                  \
  KEY(MaxBallsOnStart, .Section = IniSection::Colors, .Key = QLatin1String("MAXBALLSONSTART"),                 \
      .Kind = SettingKind::kInt16,                                                                             \
      .Place = HostValue<int16_t>{&SettingsHost::MaxBallsOnStart, &SettingsHost::SetMaxBallsOnStart})          \
  /* The colour mode (ColorMode): the load reads it, the options dialog writes it. */                          \
  KEY(ColorChoice, .Section = IniSection::Colors, .Key = QLatin1String("COLORCHOICE"),                         \
      .Kind = SettingKind::kInt16)                                                                             \
  /* The picture number of colour n (from 1) in the chosen-colour mode. */                                     \
  KEY(ChooseColor, .Section = IniSection::Colors, .Key = QLatin1String("CHOOSECOLOR"),                         \
      .Kind = SettingKind::kInt16, .Numbered = true)                                                           \
  KEY(SoundOn, .Section = IniSection::Sound, .Key = QLatin1String("SOUNDON"), .Kind = SettingKind::kFlag,      \
      .Test = FlagTest::kNotExactlyFalse, .Place = &::SoundOn)                                                 \
  KEY(LearnMode, .Section = IniSection::Sound, .Key = QLatin1String("LEARNMODE"), .Kind = SettingKind::kFlag,  \
      .Test = FlagTest::kUpperIsNotFalse, .Place = &::LearnMode)                                               \
  KEY(Effects, .Section = IniSection::Sound, .Key = QLatin1String("EFFECTS"), .Kind = SettingKind::kFlag,      \
      .Test = FlagTest::kUpperIsNotFalse, .Place = &::EffectsOn)                                               \
  KEY(Comments, .Section = IniSection::Sound, .Key = QLatin1String("COMMENTS"), .Kind = SettingKind::kFlag,    \
      .Test = FlagTest::kUpperIsNotFalse, .Place = &::CommentsOn)                                              \
  /* The speech folder, relative to the program's folder; the speech catalogue reads it. */                    \
  KEY(SpeechPath, .Section = IniSection::Speech, .Key = QLatin1String("SPEECHPATH"), .Kind = SettingKind::kText, \
      .DefaultFile = "", .Place = HostText{&SettingsHost::SpeechPath})                                         \
  /* The statistics of speech token n, which the speech catalogue reads. */                                    \
  KEY(ElementCount, .Section = IniSection::Speech, .Key = QLatin1String("ELEMENTCOUNT_"),                      \
      .Kind = SettingKind::kInt16, .Numbered = true, .DefaultFile = "", .Place = &SpeechStatistics::ElementCount) \
  KEY(Probability, .Section = IniSection::Speech, .Key = QLatin1String("PROBABILITY_"), .Kind = SettingKind::kByte, \
      .Numbered = true, .DefaultFile = "", .Place = &SpeechStatistics::Probability)                            \
  KEY(RepeatsAllowed, .Section = IniSection::Speech, .Key = QLatin1String("REPEATSALLOWED_"),                  \
      .Kind = SettingKind::kFlag, .Test = FlagTest::kUpperIsTrue, .Numbered = true, .DefaultFile = "",         \
      .Place = &SpeechStatistics::RepeatsAllowed)                                                              \
  /* The recordings of the token already played, "3,1". */                                                     \
  KEY(Played, .Section = IniSection::Speech, .Key = QLatin1String("PLAYED_"), .Kind = SettingKind::kText,      \
      .Numbered = true, .DefaultFile = "", .Place = &SpeechStatistics::Played)

namespace IniKey {
#define QUONK_DECLARE_KEY(name, ...) inline constexpr SettingDecl name{__VA_ARGS__};
QUONK_SETTINGS_KEYS(QUONK_DECLARE_KEY)
#undef QUONK_DECLARE_KEY
}  // namespace IniKey

#define QUONK_KEY_ADDRESS(name, ...) &IniKey::name,
inline constexpr const SettingDecl* kSettingsKeys[] = {QUONK_SETTINGS_KEYS(QUONK_KEY_ADDRESS)};
#undef QUONK_KEY_ADDRESS

// The keys the load and the save walk, in the file's order: those with a place, either
// once (numbered false) or once per speech token (numbered true).
template <bool numbered>
constexpr auto KeysWithAPlace() {
  constexpr auto walked = [](const SettingDecl* key) {
    return key->Numbered == numbered && !std::holds_alternative<std::monostate>(key->Place);
  };
  std::array<const SettingDecl*, std::ranges::count_if(kSettingsKeys, walked)> keys{};
  std::ranges::copy_if(kSettingsKeys, keys.begin(), walked);
  return keys;
}
inline constexpr auto kSettingsFile = KeysWithAPlace<false>();
inline constexpr auto kSpeechTokenKeys = KeysWithAPlace<true>();

// The kind of value a place holds.
template <class T>
constexpr SettingKind KindHeldBy() {
  if constexpr (std::is_same_v<T, bool>) {
    return SettingKind::kFlag;
  } else if constexpr (std::is_same_v<T, int16_t>) {
    return SettingKind::kInt16;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return SettingKind::kInt32;
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return SettingKind::kByte;
  } else if constexpr (std::is_same_v<T, float>) {
    return SettingKind::kSingle;
  } else {
    static_assert(std::is_same_v<T, QString>, "a place holds a flag, a number or a text");
    return SettingKind::kText;
  }
}

// True when a key's place holds values of its kind, so that a number read for the key
// always fits where the load puts it.
struct PlaceHoldsKind {
  SettingKind Kind;
  template <class T>
  constexpr bool operator()(T*) const { return Kind == KindHeldBy<T>(); }
  template <class T>
  constexpr bool operator()(HostValue<T>) const { return Kind == KindHeldBy<T>(); }
  template <class T>
  constexpr bool operator()(T SpeechStatistics::*) const { return Kind == KindHeldBy<T>(); }
  constexpr bool operator()(HostText) const { return Kind == SettingKind::kText; }
  constexpr bool operator()(TodaysDate) const { return Kind == SettingKind::kDate; }
  constexpr bool operator()(std::monostate) const { return true; }
};
constexpr bool KindsFitPlaces(const auto& keys) {
  return std::ranges::all_of(
      keys, [](const SettingDecl* key) { return std::visit(PlaceHoldsKind{key->Kind}, key->Place); });
}
static_assert(KindsFitPlaces(kSettingsFile) && KindsFitPlaces(kSpeechTokenKeys));

/*
 * Implements SettingDecl's reads and writes on top of ReadIniValue and WriteIniValue. A read takes
 * the trimmed text, puts WhenEmpty in for empty text, then applies the key's flag test or parses a
 * number held to its kind. A write renders the value by kind and stores it at once.
 */
#include "settings/SettingKeys.h"

#include "runtime/Dates.h"
#include "runtime/Numbers.h"
#include "settings/IniHandler.h"

namespace {

// The texts of a flag.
const QString kTrue = QStringLiteral("TRUE");
const QString kFalse = QStringLiteral("FALSE");

}  // namespace

QString SettingDecl::Name(int n) const { return Numbered ? Key + QString::number(n) : QString(Key); }

QString SettingDecl::ReadText(int n) const {
  const QString text = ReadIniValue(Section, Name(n));
  // WhenEmpty replaces only empty text; a stored "0" stays "0".
  return text.isEmpty() && WhenEmpty ? QString::fromLatin1(WhenEmpty) : text;
}

bool SettingDecl::ReadFlag(FlagTest test, int n) const {
  const QString text = ReadText(n);
  switch (test) {
    case FlagTest::kUpperIsTrue: return text.toUpper() == kTrue;
    // The comparison keeps letter case, so "false" or a missing key reads as on.
    case FlagTest::kNotExactlyFalse: return text != kFalse;
    case FlagTest::kUpperIsNotFalse: return text.toUpper() != kFalse;
  }
  return false;
}

double SettingDecl::ReadNumber(int n) const {
  const double read = rt::Val(ReadText(n));
  double held = read;
  switch (Kind) {
    case SettingKind::kInt16: held = rt::ClampCInt(read); break;
    case SettingKind::kInt32: held = rt::ClampCLng(read); break;
    case SettingKind::kByte: held = rt::ClampCByte(read); break;
    case SettingKind::kSingle: held = rt::ClampCSng(read); break;
    default: break;
  }
  // A missing key, non-numeric text and 0 all land here: RESTRICTEDTIME "abc" reads 0 and loads
  // 1800.
  return held == 0 && WhenZero != 0 ? WhenZero : held;
}

QString SettingDecl::Text(double value) const {
  switch (Kind) {
    case SettingKind::kFlag: return value != 0 ? kTrue : kFalse;
    case SettingKind::kByte: return rt::Str(static_cast<int64_t>(value));
    case SettingKind::kSingle: return rt::CStr(static_cast<float>(value));
    default: return rt::CStr(static_cast<int64_t>(value));
  }
}

QString SettingDecl::Text(const QDate& date) const { return rt::ShortDateText(date); }

// Uses the unnumbered name; numbered keys go through WriteNumbered to carry their number.
bool SettingDecl::Write(double value) const { return WriteIniValue(Section, Name(), Text(value)); }

bool SettingDecl::WriteNumbered(int n, double value) const { return WriteIniValue(Section, Name(n), Text(value)); }

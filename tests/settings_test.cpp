/*
 * Tests the settings load and save against an INI file in a temporary program folder, with a fake
 * host standing in for the window and a virtual clock fixing today's date to 09.03.2024. SetUp
 * resets the shared settings globals, points the app path and IniFile at the temporary folder and
 * fills 32 speech tokens, so every test starts from the same state. Each test writes the file with
 * Given, calls ReadSettings or SaveSettings, then checks the globals, the host's fields or the
 * file's bytes. A helper runs a save as a user who cannot create files in the folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <limits>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "TempFolder.h"
#include "runtime/Clock.h"
#include "runtime/Files.h"
#include "runtime/Random.h"
#include "runtime/RuntimeError.h"
#include "settings/IniHandler.h"
#include "settings/Settings.h"
#include "settings/SettingsState.h"

namespace {

// Stands in for the main window.
class FakeHost : public SettingsHost {
 public:
  // Each getter and setter pair only stores into the public fields below, so a test can preset
  // what the settings code reads and inspect what it writes.
  int16_t GameRows() const override { return rows; }
  void SetGameRows(int16_t v) override { rows = v; }
  int16_t GameColumns() const override { return columns; }
  void SetGameColumns(int16_t v) override { columns = v; }
  int16_t MaxBallsOnStart() const override { return maxBalls; }
  void SetMaxBallsOnStart(int16_t v) override { maxBalls = v; }
  float PlayTimeToday() const override { return playTime; }
  void SetPlayTimeToday(float v) override { playTime = v; }
  float WindowTop() const override { return top; }
  void SetWindowTop(float v) override { top = v; }
  float WindowLeft() const override { return left; }
  void SetWindowLeft(float v) override { left = v; }
  void SetTimeLeftVisible(bool v) override { timeLeftShown = v; }
  void CheckSoundMenu(bool v) override { soundChecked = v; }
  // Appends "11 " for busy and "0 " for idle, so a save that sets and then clears the pointer
  // leaves "11 0 ".
  void SetBusyPointer(bool busy) override { pointerLog += busy ? "11 " : "0 "; }
  QString SpeechPath() const override { return speechPath; }
  // at() throws for a token that was never set up; SetUp fills tokens 1 to 32.
  SpeechStatistics SpeechEntry(int token) const override { return speech.at(token); }
  void SetPlayed(int token, const QString& played) override { speech[token].Played = played; }

  int16_t rows = 0, columns = 0, maxBalls = 0;
  float playTime = 0, top = 0, left = 0;
  // Optional, so a test can tell a call with false from no call at all.
  std::optional<bool> timeLeftShown, soundChecked;
  std::string pointerLog;
  QString speechPath = "\\sounds\\speech\\";
  std::map<int, SpeechStatistics> speech;
};

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs first, so globals changed by the previous test do not leak into this one.
    ResetSettingsState();
    rt::SetAppPath(dir.Folder());
    rt::SetClock(&clock);
    IniFile = dir.Path("QT.Ini");
    // As the later save tests show, the four values become ELEMENTCOUNT, PROBABILITY,
    // REPEATSALLOWED and PLAYED; token 7 starts as {3, 100, false, ""}.
    for (int n = 1; n <= 32; ++n) host.speech[n] = {int16_t(n % 4), uint8_t(100), false, ""};
  }
  void TearDown() override {
    // Clears the pointers to this fixture's clock and folder before they are destroyed.
    rt::SetClock(nullptr);
    rt::SetAppPath({});
  }
  // Replaces the whole file with text.
  void Given(const QByteArray& text) { TempFolder::Put(IniFile, text); }
  // Counts '=' characters, which equals the key lines only while no value or comment contains '='.
  int KeyLines() const { return int(TempFolder::Get(IniFile).count('=')); }

  TempFolder dir;
  rt::VirtualClock clock{QDate(2024, 3, 9), 36000};
  FakeHost host;
};

}  // namespace

TEST_F(Settings, NoFileWritesTheDefaultFileAndLoadsItsDefaults) {
  ReadSettings(host);
  EXPECT_EQ(TempFolder::Get(IniFile).size(), 3877);
  EXPECT_TRUE(AllowTimeSettingsEdit);
  EXPECT_EQ(Highscore, 100);
  EXPECT_EQ(BallColors, 5);
  EXPECT_EQ(ColorChoice, 0);
  EXPECT_EQ(Colors, (std::vector<int16_t>{0, 1, 2, 3, 4, 0}));
  EXPECT_EQ(RestrictedTime, 1800);
  EXPECT_EQ(ToleranceTime, 30);
  EXPECT_TRUE(SoundOn && LearnMode && EffectsOn && CommentsOn);
  EXPECT_EQ(host.playTime, 0);
  EXPECT_EQ(host.timeLeftShown, true);
  EXPECT_EQ(host.soundChecked, true);
  EXPECT_EQ(host.rows, 0);  // the layout step applies the board defaults
}

TEST_F(Settings, DailyLimitAndTheDayItWasSavedOn) {
  const struct {
    const char* restricted; const char* date; const char* tolerance;
    // Traced from the cases: only exactly -1 hides the time left and skips the play time; PLAYTIME
    // is kept only when LASTPLAYDATE is today; an empty limit becomes 1800; a zero or empty
    // tolerance becomes 30, while -1 is kept.
    float restrictedAfter; bool shown; float playTime; float toleranceAfter;
  } cases[] = {
      {"-1", "09.03.2024", "0", -1, false, 0, 30},  // no limit: the play time is not read
      {"-1", "09.03.2024", "12", -1, false, 0, 12},
      {"-0.5", "09.03.2024", "", -0.5f, true, 95.5f, 30},
      {"", "09.03.2024", "0", 1800, true, 95.5f, 30},
      {"600", "08.03.2024", "0", 600, true, 0, 30},  // another day
      {"600", "Montag", "45", 600, true, 0, 45},     // no date at all
      {"600", "31.02.2024", "-1", 600, true, 0, -1},
      {"600", "", "", 600, true, 0, 30},
  };
  for (const auto& c : cases) {
    FakeHost fresh;
    Given(QByteArray("[TIMES]\r\nRESTRICTEDTIME=") + c.restricted + "\r\nLASTPLAYDATE=" + c.date +
          "\r\nPLAYTIME=95.5\r\nTOLERANCETIME=" + c.tolerance + "\r\n");
    ReadSettings(fresh);
    const std::string name = std::string(c.restricted) + " / " + c.date + " / " + c.tolerance;
    EXPECT_EQ(RestrictedTime, c.restrictedAfter) << name;
    EXPECT_EQ(fresh.timeLeftShown, c.shown) << name;
    EXPECT_EQ(fresh.playTime, c.playTime) << name;
    EXPECT_EQ(ToleranceTime, c.toleranceAfter) << name;
  }
}

TEST_F(Settings, EachSwitchHasItsOwnTest) {
  // SOUNDON turns off only on "FALSE" in capitals, while the other three switches accept any case
  // of "false"; "no" changes nothing.
  const struct { const char* key; const char* text; bool SoundOn, LearnMode, EffectsOn, CommentsOn; } cases[] = {
      {"SOUNDON", "false", true, true, true, true},   {"SOUNDON", "FALSE", false, true, true, true},
      {"LEARNMODE", "false", true, false, true, true}, {"EFFECTS", "False", true, true, false, true},
      {"COMMENTS", "FALSE", true, true, true, false},  {"COMMENTS", "no", true, true, true, true},
  };
  for (const auto& c : cases) {
    Given(QByteArray("[SOUND]\r\n") + c.key + "=" + c.text + "\r\n");
    ReadSettings(host);
    const std::string name = std::string(c.key) + "=" + c.text;
    EXPECT_EQ(SoundOn, c.SoundOn) << name;
    EXPECT_EQ(host.soundChecked, c.SoundOn) << name;
    EXPECT_EQ(LearnMode, c.LearnMode) << name;
    EXPECT_EQ(EffectsOn, c.EffectsOn) << name;
    EXPECT_EQ(CommentsOn, c.CommentsOn) << name;
  }
  for (const char* text : {"true", "True", "TRUE"}) {
    Given(QByteArray("[GLOBAL]\r\nALLOWTIMESETTINGSEDIT=") + text + "\r\n");
    ReadSettings(host);
    EXPECT_TRUE(AllowTimeSettingsEdit) << text;
  }
  // Only some spelling of "true" enables the edit; "yes" reads as false.
  Given("[GLOBAL]\r\nALLOWTIMESETTINGSEDIT=yes\r\n");
  ReadSettings(host);
  EXPECT_FALSE(AllowTimeSettingsEdit);
}

TEST_F(Settings, HandEditedNumbersAreClampedNotFatal) {
  // Out-of-range numbers clamp to the type's limits (70000 to 32767, 1e39 to float max), a leading
  // number is read from " 7 colours" and "12.5.3", and text without one ("abc") gives 0.
  Given("[GLOBAL]\r\nPosTop=1e39\r\nPosLeft=-240.5\r\nGAMEROWS=70000\r\nGameColumns=abc\r\n"
        "HIGHSCORE=99999999999\r\n[COLORS]\r\nMAXBALLSONSTART=-70000\r\nBALLCOLORS= 7 colours\r\n"
        "[TIMES]\r\nTOLERANCETIME=-1e50\r\nAbsoluteTime=12.5.3\r\n");
  ReadSettings(host);
  EXPECT_EQ(host.top, std::numeric_limits<float>::max());
  EXPECT_EQ(host.left, -240.5f);
  EXPECT_EQ(host.rows, 32767);
  EXPECT_EQ(host.columns, 0);
  EXPECT_EQ(Highscore, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(host.maxBalls, -32768);
  EXPECT_EQ(BallColors, 7);
  EXPECT_EQ(ToleranceTime, std::numeric_limits<float>::lowest());
  EXPECT_EQ(AbsoluteTime, 12.5f);
}

TEST_F(Settings, ColourMapFollowsTheColourMode) {
  // Seeded, so the random colour order of mode 1 repeats from run to run.
  rt::SeedRandom(11);
  Given("[COLORS]\r\nBALLCOLORS=3\r\nCOLORCHOICE=2\r\nCHOOSECOLOR1=9\r\nCHOOSECOLOR2=4\r\nCHOOSECOLOR3=7.5\r\n");
  ReadSettings(host);
  // Mode 2 takes CHOOSECOLORn in order, with 7.5 rounded to 8, and ends with a 0; the map holds
  // BALLCOLORS + 1 entries.
  EXPECT_EQ(Colors, (std::vector<int16_t>{9, 4, 8, 0}));

  Given("[COLORS]\r\nBALLCOLORS=4\r\nCOLORCHOICE=1\r\n");
  ReadSettings(host);
  ASSERT_EQ(Colors.size(), 5u);
  // Mode 1 picks distinct colours, so the first four give four set members, and it ends with -1.
  EXPECT_EQ(std::set<int16_t>(Colors.begin(), Colors.end() - 1).size(), 4u);
  EXPECT_EQ(Colors.back(), -1);

  Given("[COLORS]\r\nBALLCOLORS=2\r\nCOLORCHOICE=3\r\n");
  ReadSettings(host);
  EXPECT_EQ(Colors, (std::vector<int16_t>{0, 0, 0}));

  Given("[COLORS]\r\nBALLCOLORS=-3\r\n");
  ReadSettings(host);
  // A negative colour count leaves just the trailing entry.
  EXPECT_EQ(Colors, (std::vector<int16_t>{0}));
}

TEST_F(Settings, SaveWithoutSpeechWritesTheStateInOrder) {
  AllowTimeSettingsEdit = true;
  Highscore = 250;
  RestrictedTime = 1800;
  AbsoluteTime = 123456789;
  ToleranceTime = 30;
  BallColors = 5;
  SoundOn = LearnMode = CommentsOn = true;
  host.rows = 12;
  host.columns = 11;
  host.maxBalls = 8;
  host.top = 1200.5f;
  host.left = -15;
  host.playTime = 0.5f;
  SaveSettings(host, true);
  // Sections and keys appear in a fixed order; PLAYTIME drops its leading zero and ABSOLUTETIME is
  // written in exponent form; EffectsOn was not set here and is saved as FALSE.
  EXPECT_EQ(TempFolder::Get(IniFile),
            "[GLOBAL]\r\nALLOWTIMESETTINGSEDIT=TRUE\r\nGAMEROWS=12\r\nGAMECOLUMNS=11\r\nHIGHSCORE=250\r\n"
            "PosTop=1200.5\r\nPosLeft=-15\r\n"
            "[TIMES]\r\nRESTRICTEDTIME=1800\r\nLASTPLAYDATE=09.03.2024\r\nPLAYTIME=.5\r\n"
            "ABSOLUTETIME=1.234568E+08\r\nTOLERANCETIME=30\r\n"
            "[COLORS]\r\nBALLCOLORS=5\r\nMAXBALLSONSTART=8\r\n"
            "[SOUND]\r\nSOUNDON=TRUE\r\nLEARNMODE=TRUE\r\nEFFECTS=FALSE\r\nCOMMENTS=TRUE\r\n"
            "[SPEECH]\r\nSPEECHPATH=\\sounds\\speech\\\r\n");
  // 18 keys: with noSpeech true, [SPEECH] holds only SPEECHPATH.
  EXPECT_EQ(KeyLines(), 18);
  EXPECT_EQ(host.pointerLog, "11 0 ");

  // A file that may not be written is reported, and keeps every byte.
  const QByteArray saved = TempFolder::Get(IniFile);
  // Makes the file read-only, so the save must fail and leave it unchanged.
  ASSERT_EQ(::chmod(QFile::encodeName(IniFile).constData(), 0444), 0);
  Highscore = 9999;
  EXPECT_FALSE(SaveSettings(host, true));
  EXPECT_EQ(TempFolder::Get(IniFile), saved);
}

TEST_F(Settings, SpeechStatisticsOnlyWithCommentsOn) {
  // A file without them gets the statistics token by token, in the order of their lines.
  const struct { bool commentsOn; bool noSpeech; int keys; const char* ending; } cases[] = {
      {true, false, 146,
       "PLAYED_31=\r\nELEMENTCOUNT_32=0\r\nPROBABILITY_32= 100\r\nREPEATSALLOWED_32=FALSE\r\nPLAYED_32=\r\n"},
      {true, true, 18, "[SPEECH]\r\nSPEECHPATH=\\sounds\\speech\\\r\n"},
      {false, false, 18, "[SPEECH]\r\nSPEECHPATH=\\sounds\\speech\\\r\n"}};
  for (const auto& c : cases) {
    // Removed so each case starts from no file rather than from the previous case's output.
    QFile::remove(IniFile);
    CommentsOn = c.commentsOn;
    SaveSettings(host, c.noSpeech);
    EXPECT_EQ(KeyLines(), c.keys) << c.commentsOn << c.noSpeech;
    EXPECT_TRUE(TempFolder::Get(IniFile).endsWith(c.ending)) << c.commentsOn << c.noSpeech;
  }
}

TEST_F(Settings, SpeechStatisticsFormsAndTheLeadingComma) {
  CommentsOn = true;
  // A leading comma is dropped on save and the host gets the trimmed text back; with repeats
  // allowed (token 8) PLAYED is written empty and the host keeps ",2".
  host.speech[7] = {12, 70, false, ",3,1"};
  host.speech[8] = {4, 20, true, ",2"};
  host.speech[9] = {0, 3, false, "5"};
  // Reading first writes the default file, whose comment lines the save then fills in place.
  ReadSettings(host);  // starts from the commented default file
  SaveSettings(host);
  EXPECT_EQ(ReadIniValue("SPEECH", "ELEMENTCOUNT_7"), "12");
  EXPECT_TRUE(TempFolder::Get(IniFile).contains("PROBABILITY_7= 70\r\n"));
  EXPECT_EQ(ReadIniValue("SPEECH", "REPEATSALLOWED_7"), "FALSE");
  EXPECT_EQ(ReadIniValue("SPEECH", "PLAYED_7"), "3,1");
  EXPECT_EQ(host.speech[7].Played, "3,1");
  EXPECT_EQ(ReadIniValue("SPEECH", "REPEATSALLOWED_8"), "TRUE");
  EXPECT_EQ(ReadIniValue("SPEECH", "PLAYED_8"), "");
  EXPECT_EQ(host.speech[8].Played, ",2");
  EXPECT_EQ(ReadIniValue("SPEECH", "PLAYED_9"), "5");
  // Filled in place under the comment lines: the file grows by the values alone.
  const QByteArray file = TempFolder::Get(IniFile);
  // The comment line that ends in the default file directly above token 7's keys, which are filled
  // in without moving it.
  EXPECT_TRUE(file.contains("Punkte mit einem Klick\r\nELEMENTCOUNT_7=12\r\nPROBABILITY_7= 70\r\n"
                            "REPEATSALLOWED_7=FALSE\r\nPLAYED_7=3,1\r\n\r\n"));
}

// What stands under the settings file's name before the first read: an empty file (a
// first start that was cut short) is a missing one where it can be written and read as
// it is where it cannot, leftovers of killed saves go, and anything that is no file
// stops the start with the file error instead of hanging.
TEST_F(Settings, TheFileBeforeTheFirstRead) {
  // Only a leading dot, the exact name and a six-character suffix of letters and digits mark a
  // leftover; each of these misses one of them, so all stay.
  const QByteArray notOurs[] = {".QT.Ini.bak", ".QT.Ini.1234567", "QT.Ini.AbC123", ".qt.ini.AbC123"};
  for (const QByteArray& name : notOurs) TempFolder::Put(dir.Path(name), "x");
  // Leftovers of a cut-off save, holding half a key; the expected listing has them removed.
  for (const char* name : {".QT.Ini.AbC123", ".QT.Ini.x9Y8z7"}) TempFolder::Put(dir.Path(name), "[GLOBAL]\r\nHIG");
  Given("");
  ReadSettings(host);
  EXPECT_EQ(TempFolder::Get(IniFile).size(), 3877) << "an empty file is replaced by the default file";
  EXPECT_TRUE(AllowTimeSettingsEdit);
  EXPECT_EQ(Highscore, 100);
  QStringList left = QDir(dir.Folder()).entryList(QDir::Files | QDir::Hidden);
  left.removeOne("QT.Ini");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, QStringList({".QT.Ini.1234567", ".QT.Ini.bak", ".qt.ini.AbC123", "QT.Ini.AbC123"}));

  Given("");
  // Read-only and empty: the file stays as it is, and only RestrictedTime gets its 1800 default.
  ASSERT_EQ(::chmod(QFile::encodeName(IniFile).constData(), 0444), 0);
  ReadSettings(host);
  EXPECT_EQ(TempFolder::Get(IniFile), QByteArray()) << "an empty read-only file stays as it is";
  EXPECT_FALSE(AllowTimeSettingsEdit);
  EXPECT_EQ(Highscore, 0);
  EXPECT_EQ(RestrictedTime, 1800);

  QFile::remove(IniFile);
  // A FIFO in place of the file must raise the file error rather than block on the read.
  ASSERT_EQ(::mkfifo(QFile::encodeName(IniFile).constData(), 0600), 0);
  try {
    ReadSettings(host);
    ADD_FAILURE() << "a FIFO was read as the settings file";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.Number(), rt::ErrFileAccess);
  }
}

namespace {

// Runs save as a user who cannot create files in folder but may write the file itself:
// root ignores permission bits, so as root the save runs in a child process with the
// rights of "nobody". Returns save's result, or nothing when no such set-up is possible.
std::optional<bool> SaveInReadOnlyFolder(const QString& folder, const QString& file,
                                         const std::function<bool()>& save) {
  const QByteArray folderName = QFile::encodeName(folder);
  const QByteArray fileName = QFile::encodeName(file);
  // Without root, permission bits apply: a 0555 folder refuses new files, and 0755 is restored
  // after the save.
  if (::geteuid() != 0) {
    if (::chmod(folderName.constData(), 0555) != 0) return std::nullopt;
    const bool saved = save();
    ::chmod(folderName.constData(), 0755);
    return saved;
  }
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNoGroup = 65534;
  // As root, the folder stays root's with 0755 and the file goes to nobody, so the child may write
  // only the file.
  if (::chmod(folderName.constData(), 0755) != 0 || ::chown(fileName.constData(), kNobody, kNoGroup) != 0)
    return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    // Groups and gid are dropped before uid, since after setuid the process may no longer change
    // them; exit 3 marks that failure.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
    // The folder must truly refuse a new file, or the case tests nothing.
    const QByteArray probe = folderName + "/probe";
    // Exit 4 when the folder still accepts a new file.
    if (::open(probe.constData(), O_CREAT | O_WRONLY, 0600) >= 0) ::_exit(4);
    ::_exit(save() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Exit codes above 1, or a signal, mean the set-up failed, not the save.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

}  // namespace

// A family install: the program folder is read-only, the settings file in it writable.
// A save cannot put a new file beside it and rewrites it in place: every key arrives.
TEST_F(Settings, AWritableFileInAReadOnlyFolderIsSaved) {
  CommentsOn = true;
  // Set again after ReadSettings, which replaces them with the default file's values.
  Highscore = 4321;
  host.playTime = 754.5f;
  host.speech[7] = {12, 70, false, "3,1"};
  ReadSettings(host);  // the default file
  Highscore = 4321;
  host.playTime = 754.5f;
  TempFolder reference;
  const QString writable = reference.Path("QT.Ini");
  ASSERT_TRUE(QFile::copy(IniFile, writable));
  const QString iniFile = IniFile;
  // Saves a reference copy in a writable folder; IniFile is restored before the real save.
  IniFile = writable;
  ASSERT_TRUE(SaveSettings(host));
  IniFile = iniFile;

  const std::optional<bool> saved = SaveInReadOnlyFolder(dir.Folder(), IniFile, [&] { return SaveSettings(host); });
  if (!saved) GTEST_SKIP() << "no user here who cannot write the folder";
  EXPECT_TRUE(*saved);
  EXPECT_EQ(TempFolder::Get(IniFile), TempFolder::Get(writable));
  EXPECT_EQ(ReadIniValue("TIMES", "PLAYTIME"), "754.5");
  // Only QT.Ini remains: the in-place save leaves no other file beside it.
  EXPECT_EQ(QDir(dir.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"QT.Ini"});
}

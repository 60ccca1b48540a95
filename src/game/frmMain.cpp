/*
 * Implements the game's main window. Design builds the controls and menus and wires their
 * handlers. Form_Load then reads the settings and sizes the window around the background picture
 * and the board. It also deals the first board and arms the save on exit, so Design must have
 * created every control first. LoadFinished stays false until that load is done, and the close
 * handler checks it before it saves anything.
 */
#include "game/frmMain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/MainLayout.h"
#include "game/ScoreDisplay.h"
#include "msgbox/MsgBoxCall.h"
#include "runtime/App.h"
#include "runtime/Files.h"
#include "runtime/Keys.h"
#include "runtime/Menu.h"
#include "runtime/MsgBox.h"
#include "runtime/Numbers.h"
#include "runtime/Random.h"
#include "runtime/RunLoop.h"
#include "runtime/Screen.h"
#include "settings/ColorMap.h"
#include "settings/IniHandler.h"
#include "settings/SettingsState.h"
#include "speech/LastSpeechFile.h"
#include "support/Folders.h"
#include "support/MainFunctions.h"
#include "support/Sound.h"
#include "windows/frmGameExplanation.h"
#include "windows/frmOptions.h"
#include "windows/frmTitle.h"

namespace {

// The margin around the panels.
constexpr float kMarginX = float(kMarginPx * rt::Screen::TwipsPerPixelX);
constexpr float kMarginY = float(kMarginPx * rt::Screen::TwipsPerPixelY);
// The time bar stands 18 pixels shorter than its frame.
constexpr double kTimeBarInsetY = 18.0 * rt::Screen::TwipsPerPixelY;

// Red and green fill the two score percent bars, green also the time bar, and orange is picScore's
// background.
constexpr rt::Color kRed = rt::RGB(255, 0, 0);
constexpr rt::Color kGreen = rt::RGB(0, 255, 0);
constexpr rt::Color kOrange = rt::RGB(255, 128, 0);

// The frames of the vanishing animation: the removal shows all but the last.
constexpr int kAnimationPictures = 5;

// The file name is shared by MainWindowSizeAtStart and the layout in InitGameDefaultsAndLayout.
const QString kBackgroundPicture = QStringLiteral("BG_Orange.bmp");

}  // namespace

frmMain::frmMain() : Form(QStringLiteral("frmMain")) {}

frmMain& MainForm() { return frmMain::The(); }

// The area is the picture grown to at least the default 11 x 12 board of 32-pixel balls (352 x
// 384). With a picture no larger than that, the window is max(126 + 352, 322) = 478 by 142 + 384 +
// 20 = 546 pixels.
QSize MainWindowSizeAtStart() {
  const QSize background = rt::PictureSize(rt::AppFile(Folder::Graphics + kBackgroundPicture));
  const QSize area = background.expandedTo(QSize(kDefaultGameColumns * kBallPx, kDefaultGameRows * kBallPx));
  return {std::max(kWidthBesideBoardPx + area.width(), kMarginPx + kScorePanelWidthPx + kMarginPx),
          kHeightBesideBoardPx + area.height() + kMenuBarPx};
}

// The start size of the main window and the fixed client sizes of the explanation and title
// windows, all in pixels.
QList<QSize> LargestWindows() {
  return {MainWindowSizeAtStart(),
          QSize(frmGameExplanation::kClientWidth, frmGameExplanation::kClientHeight) / rt::kTwipsPerPixel,
          QSize(frmTitle::kClientWidth, frmTitle::kClientHeight) / rt::kTwipsPerPixel};
}

// A word comes in through the hidden text box, whose Change handler Design set to
// txtCommand_Change.
void frmMain::SendCommand(const QString& word) { txtCommand->SetText(word); }

void ConnectMainCommands() {
  // The first callback loads and shows the main window; the second passes a word on to it.
  ConnectMainWindow({[] {
                       frmMain& main = MainForm();
                       main.Load();
                       main.Show();
                     },
                     [](const QString& word) { MainForm().SendCommand(word); }});
}

// ---- design ----

void frmMain::Design() {
  SetBorder(rt::FormBorder::kFixedSingle);
  // A fixed border and a design client size of 7000 x 8500 twips; InitGameDefaultsAndLayout later
  // sets the real width and height. KeyPreview lets Form_KeyDown see keys before the controls do.
  SetIcon(rt::LoadPicture(DesignPicture::Icon));
  SetMouseIcon(rt::LoadPicture(DesignPicture::LipsCursor));
  SetKeyPreview(true);
  SetClientSize(7000, 8500);
  DesignScorePanel();
  DesignBoard();
  DesignMenus();

  txtCommand = new rt::TextBox(this, QStringLiteral("txtCommand"));
  txtCommand->SetText(QStringLiteral("txtCommand"));
  txtCommand->SetVisible(false);
  txtCommand->Change = [this] { txtCommand_Change(); };

  // The tutorial timer starts with interval 0; its handler sets the interval back to 0 itself.
  timTutorialStart = new rt::TimerControl(this, QStringLiteral("timTutorialStart"));
  timTutorialStart->SetInterval(0);
  timTutorialStart->Timer = [this] { timTutorialStart_Timer(); };
}

void frmMain::DesignScorePanel() {
  fraScore = new rt::Frame(this, QStringLiteral("fraScore"));
  // The panel is sized from the pixel constants so it matches MainLayout; this place is replaced
  // by the margins in InitGameDefaultsAndLayout.
  fraScore->Move(90, 45, kScorePanelWidthPx * rt::kTwipsPerPixel, kScorePanelHeightPx * rt::kTwipsPerPixel);

  const QFont scoreFont = rt::MakeFont(QStringLiteral("MS Serif"), 18, true);
  // Entries 0 and 1 are captions sized to their text. Entries 2 and 3 are right-justified fixed
  // boxes for the five-digit highscore and points, on the same rows (180 and 765).
  const struct {
    double left, top;
    QString caption;
  } labels[] = {{270, 180, QStringLiteral("Highscore:")},
                {270, 765, QStringLiteral("Punkte:")},
                {3015, 180, QStringLiteral("00000")},
                {3015, 765, QStringLiteral("00000")}};
  for (int i = 0; i < 4; ++i) {
    rt::Label& label = lblScore.Create(fraScore, i);
    label.SetFont(scoreFont);
    label.SetCaption(labels[i].caption);
    label.SetBackStyle(rt::kTransparent);
    if (i < 2) {
      label.SetAutoSize(true);
      label.Move(labels[i].left, labels[i].top);
    } else {
      label.SetAlignment(rt::kRightJustify);
      label.Move(labels[i].left, labels[i].top, 1095, 420);
    }
  }

  // Bar 0 lies under the highscore row and bar 1 under the points row. Their design width becomes
  // PercentBarWidth in Form_Load.
  picPercentScore.Create(fraScore, 0).Move(135, 630, 4065, 105);
  picPercentScore(0).SetBackColor(kRed);
  picPercentScore.Create(fraScore, 1).Move(135, 1170, 4065, 105);
  picPercentScore(1).SetBackColor(kGreen);

  // The frame's height is set to the background picture's height in Form_Load; it is moved below
  // the score panel only under a daily time limit.
  fraTimeLeft = new rt::Frame(this, QStringLiteral("fraTimeLeft"));
  fraTimeLeft->Move(135, 2025, 375, 825);
  fraTimeLeft->SetToolTipText(QStringLiteral("Anzeige Restspielzeit"));
  fraTimeLeft->MouseMove = [this](int Button, int Shift, double X, double Y) {
    fraTimeLeft_MouseMove(Button, Shift, X, Y);
  };
  shpTime = new rt::Shape(fraTimeLeft, QStringLiteral("shpTime"));
  shpTime->Move(90, 180, 195, 555);
  shpTime->SetFillStyle(rt::Shape::kSolid);
  shpTime->SetFillColor(kGreen);
}

void frmMain::DesignBoard() {
  imgBackground = new rt::Image(this, QStringLiteral("imgBackground"));
  // Left at kBoardLeftPx in twips. Its top is overwritten by the layout, which places it below the
  // score panel.
  imgBackground->Move(kBoardLeftPx * rt::kTwipsPerPixel, 1755);

  // Empty cells show the white the ball pictures are drawn on.
  picGameBackground = new rt::PictureBox(this, QStringLiteral("picGameBackground"));
  // This size is only a placeholder; the layout sets it to columns x CellWidth by rows x
  // CellHeight and centres it in the board area.
  picGameBackground->Move(1800, 1800, 5280, 5760);
  picGameBackground->SetBackColor(rt::kWhite);

  // Element 0 stays hidden, because the pictures that show balls are numbered from 1 (PicIndex).
  picOnBoard.Create(picGameBackground, 0).Move(0, 0, 480, 480);
  picOnBoard(0).SetVisible(false);
  picOnBoard.On(&rt::PictureBox::Click, [this](int Index) { picOnBoard_Click(Index); });
  picOnBoard.On(&rt::PictureBox::DblClick, [this](int Index) { picOnBoard_DblClick(Index); });

  // Created after the ball pictures, so it stays in front of them.
  picScore = new rt::PictureBox(picGameBackground, QStringLiteral("picScore"));
  picScore->SetBackColor(kOrange);
  picScore->SetForeColor(rt::kWhite);
  picScore->SetFont(rt::MakeFont(QStringLiteral("MS Sans Serif"), 9.75, true));
  picScore->SetVisible(false);
  picScore->Click = [this] { picScore_Click(); };

  // There is one hidden holder per ball picture. Each one autosizes to its image, so picItem(0)
  // later gives the cell size.
  for (int i = 0; i < kBallPictures; ++i) {
    rt::PictureBox& item = picItem.Create(this, i);
    item.Move(0, 0, 480, 480);
    item.SetAutoSize(true);
    item.SetVisible(false);
  }
  // These hold the frames of the vanishing animation, loaded from AnimSet during layout.
  for (int i = 0; i < kAnimationPictures; ++i) {
    rt::PictureBox& frame = picVAnim.Create(this, i);
    frame.Move(0, 0, 480, 480);
    frame.SetAutoSize(true);
    frame.SetVisible(false);
  }
}

void frmMain::DesignMenus() {
  menGame = AddMenu(QStringLiteral("menGame"), QStringLiteral("&Spiel"));
  // Undo and redo start disabled; ActualizeMenu turns them on and off as moves are made and taken
  // back.
  menGameNew = menGame->AddItem(QStringLiteral("menGameNew"), QStringLiteral("&Neu"), QStringLiteral("F2"));
  menRestoreOriginal = menGame->AddItem(QStringLiteral("menRestoreOriginal"),
                                        QStringLiteral("&Anfangsstellung wiederherstellen"), QStringLiteral("F5"));
  menBackmove = menGame->AddItem(QStringLiteral("menBackmove"), QStringLiteral("&Zug zurück"), QStringLiteral("Del"));
  menBackmove->SetEnabled(false);
  menMoveForward =
      menGame->AddItem(QStringLiteral("menMoveForward"), QStringLiteral("Zug &vor"), QStringLiteral("Shift+Del"));
  menMoveForward->SetEnabled(false);
  menGame->AddItem(QStringLiteral("menSep1"), QStringLiteral("-"));
  menSound = menGame->AddItem(QStringLiteral("menSound"), QStringLiteral("&Ton"));
  menSound->SetChecked(false);
  menGame->AddItem(QStringLiteral("menSep2"), QStringLiteral("-"));
  menOptions = menGame->AddItem(QStringLiteral("menOptions"), QStringLiteral("Einstellungen"));
  menGame->AddItem(QStringLiteral("menSep2b"), QStringLiteral("-"));
  menQuit = menGame->AddItem(QStringLiteral("menQuit"), QStringLiteral("&Beenden"));

  menHelp = AddMenu(QStringLiteral("menHelp"), QStringLiteral("&Hilfe"));
  menGameExplanation = menHelp->AddItem(QStringLiteral("menGameExplanation"), QStringLiteral("Spielerklärung"));
  menHelp->AddItem(QStringLiteral("menSep3"), QStringLiteral("-"));
  menInfo = menHelp->AddItem(QStringLiteral("menInfo"), QStringLiteral("&Info"));

  // The handlers are wired only after every item exists.
  menGameNew->Click = [this] { menGameNew_Click(); };
  menRestoreOriginal->Click = [this] { menRestoreOriginal_Click(); };
  menBackmove->Click = [this] { menBackmove_Click(); };
  menMoveForward->Click = [this] { menMoveForward_Click(); };
  menSound->Click = [this] { menSound_Click(); };
  menOptions->Click = [this] { menOptions_Click(); };
  menQuit->Click = [this] { menQuit_Click(); };
  menGameExplanation->Click = [this] { menGameExplanation_Click(); };
  menInfo->Click = [this] { menInfo_Click(); };
}

// ---- load and layout ----

void frmMain::Form_Load() {
  // The random seed is set before the first deal. IniFile is set before ReadSettings, and the
  // settings are read before the defaults and layout, because a 0 read back means "not set".
  rt::Randomize();
  IniFile = rt::AppFile(kIniFileName);
  ReadSettings(*this);
  playTime_.ResetTick();
  InitGameDefaultsAndLayout();
  // The time frame matches the background's height only after the layout has loaded the picture;
  // the bar inside it is 18 pixels shorter.
  fraTimeLeft->SetHeight(imgBackground->Height());
  shpTime->SetHeight(fraTimeLeft->Height() - kTimeBarInsetY);
  // The time bar's height is passed on in whole twips.
  playTime_.SetTimeBarHeight(rt::CLng(shpTime->Height()));
  PlaceWindowAtStart();
  // Set only once everything is loaded and placed; Form_QueryUnload saves nothing before this
  // point.
  LoadFinished = true;
  rt::ArmExitSave([this] { SaveSettingsOnClose(); });
}

void frmMain::InitGameDefaultsAndLayout() {
  // Only the game copies can be shrunk by FitBoardToScreen; SettingsRows_ and SettingsColumns_
  // keep what the settings asked for.
  ApplyBoardDefaults(SettingsRows_, SettingsColumns_, MaxBallsOnStart_, BallColors);
  GameRows_ = SettingsRows_;
  GameColumns_ = SettingsColumns_;
  BallSet = QStringLiteral("QQ_Balls");
  BackgroundPicture = kBackgroundPicture;
  AnimSet = QStringLiteral("QQ_Anim");
  SetCaption(rt::App().Title);

  fraScore->Move(kMarginX, kMarginY);
  // Under a daily limit the time frame stands below the score panel and the board moves right of
  // it; otherwise the board keeps its left edge at kBoardLeftPx.
  if (DailyLimitInForce(RestrictedTime)) {
    fraTimeLeft->SetTop(fraScore->Top() + fraScore->Height() + kMarginY);
    imgBackground->SetLeft(fraTimeLeft->Left() + fraTimeLeft->Width() + kMarginX);
  }
  imgBackground->SetPicture(rt::LoadPicture(rt::AppFile(Folder::Graphics + BackgroundPicture)));
  imgBackground->SetTop(fraScore->Top() + fraScore->Height() + kMarginY);
  imgBackground->Refresh();

  for (int i = 0; i < kAnimationPictures; ++i)
    picVAnim(i).SetPicture(rt::LoadPicture(SetPictureFile(AnimSet, i)));
  // All holders are hidden, and only the first BallColors get a picture. BallColors is clamped to
  // at least 1, so picItem(0) always has one.
  for (int i = 0; i < kBallPictures; ++i) {
    picItem(i).SetVisible(false);
    if (i < BallColors) picItem(i).SetPicture(rt::LoadPicture(BallPictureFile(i)));
  }
  // The cell size is that of ball picture 0 after AutoSize.
  CellWidth = rt::CLng(picItem(0).Width());
  CellHeight = rt::CLng(picItem(0).Height());
  // This runs before picGameBackground is sized, so the board area reflects the shrunken board.
  FitBoardToScreen();
  picGameBackground->SetWidth(int32_t{GameColumns_} * CellWidth);
  picGameBackground->SetHeight(int32_t{GameRows_} * CellHeight);

  // The board area is the background picture, or the board where a large board from the
  // settings file outgrows the picture: the window always holds the whole board.
  const double areaWidth = std::max(imgBackground->Width(), picGameBackground->Width());
  const double areaHeight = std::max(imgBackground->Height(), picGameBackground->Height());
  // The difference between the outer and the client size is the frame and menu room, added back
  // when the window is sized from client positions.
  const double frameWidth = Width() - ScaleWidth();
  const double frameHeight = Height() - ScaleHeight();
  SetWidth(imgBackground->Left() + areaWidth + kMarginX + frameWidth);
  const float scoreRight = static_cast<float>(fraScore->Left() + fraScore->Width());
  const float areaRight = static_cast<float>(imgBackground->Left() + areaWidth);
  // If the score panel reaches further right than the board area, the window is widened to the
  // panel; otherwise the panel is centred in the window.
  if (scoreRight > areaRight)
    SetWidth(fraScore->Left() + fraScore->Width() + kMarginX + frameWidth);
  else
    fraScore->SetLeft((Width() - fraScore->Width()) / 2);
  // From top to bottom: the score panel, a margin, the board area, a margin and the frame.
  SetHeight(fraScore->Top() + fraScore->Height() + kMarginY + areaHeight + kMarginY + frameHeight);

  LoadBallControls();
  // The width of bar 0 (4065 twips at design) is read here.
  PercentBarWidth = rt::CLng(picPercentScore(0).Width());
  DealNewBoard();
  // The board is centred in the area. An 11-column board of 480-twip cells in a 5280-twip-wide
  // area gets an offset of 0.
  picGameBackground->Move(imgBackground->Left() + (areaWidth - picGameBackground->Width()) / 2,
                          imgBackground->Top() + (areaHeight - picGameBackground->Height()) / 2);
  ShowScore(true);
  AnalyzeSpeechFiles();
}

// A board larger than the screen can show (a hand-edited settings file) is played in
// this run with as many columns and rows as fit beside the panels, never fewer than the
// background picture holds: the window is at least that large whatever the board.
void frmMain::FitBoardToScreen() {
  // This is the whole cells that fit in the room, or in the picture if that is larger, clamped to
  // 1 .. 32767. For example, room 4000, picture 5280 and cell 480 give floor(5280 / 480) = 11.
  const auto fitting = [](double room, double picture, int32_t cell) {
    const double cells = std::floor(std::max(room, picture) / cell);
    return static_cast<int16_t>(std::clamp<double>(cells, 1, std::numeric_limits<int16_t>::max()));
  };
  const double roomWidth = LargestScaleWidth() - imgBackground->Left() - kMarginX;
  const double roomHeight = LargestScaleHeight() - imgBackground->Top() - kMarginY;
  // The min only shrinks: a board the settings set smaller than the fit is kept as it is.
  GameColumns_ = std::min(GameColumns_, fitting(roomWidth, imgBackground->Width(), CellWidth));
  GameRows_ = std::min(GameRows_, fitting(roomHeight, imgBackground->Height(), CellHeight));
}

// A window stored at (0, 0), or right of or below the screen, opens centred; any other
// stored place is kept, moved onto the screen as it shows when it lies partly off it.
void frmMain::PlaceWindowAtStart() {
  const double screenWidth = rt::Screen::Width();
  const double screenHeight = rt::Screen::Height();
  // A stored (0, 0) counts as no stored place; a top or left beyond the screen's size also centres
  // the window.
  const bool centre = (Left() == 0 && Top() == 0) || Top() >= screenHeight || Left() >= screenWidth;
  if (centre) CentreOnScreen();
}

// ---- settings host ----

float frmMain::WindowTop() const { return static_cast<float>(Top()); }
void frmMain::SetWindowTop(float top) { SetTop(top); }
float frmMain::WindowLeft() const { return static_cast<float>(Left()); }
void frmMain::SetWindowLeft(float left) { SetLeft(left); }
void frmMain::SetTimeLeftVisible(bool visible) { fraTimeLeft->SetVisible(visible); }
void frmMain::CheckSoundMenu(bool checked) { menSound->SetChecked(checked); }

void frmMain::SetBusyPointer(bool busy) {
  rt::Screen::SetMousePointer(busy ? rt::kPointerHourglass : rt::kPointerDefault);
}


// ---- close ----


void frmMain::SaveSettingsOnClose() {
  // The exit hook armed in Form_Load is disarmed before saving, so this save is not repeated at
  // exit.
  rt::DisarmExitSave();
  SaveSettings(*this);
}

void frmMain::Form_QueryUnload(int& Cancel, int UnloadMode) {
  (void)Cancel;
  // Only the close box, the end of the session and the task manager are handled here. Other unload
  // modes, such as menQuit_Click's Unload after its own save, return at once.
  if (UnloadMode != rt::kCloseBox && UnloadMode != rt::kSessionEnd && UnloadMode != rt::kTaskManager) return;
  // The first deal's waits let a close request in while the settings and the speech
  // catalogue are still being loaded: a save then would overwrite them with half a state.
  // Nothing has been played yet, so there is nothing to save.
  if (!LoadFinished) rt::EndProcess();
  // The settings are saved once, and then the process ends.
  SaveSettingsOnClose();
  rt::EndProcess();
}

void frmMain::menQuit_Click() {
  // Quitting is ignored while SoundBusy is set.
  if (SoundBusy) return;
  SaveSettingsOnClose();
  Unload();
}

// ---- menus ----

void frmMain::ActualizeMenu(MenuItem Point, bool Status) {
  switch (Point) {
    case MenuItem::Backmove:
      // Undo also records UndoEnabled; redo changes only its menu item.
      UndoEnabled = Status;
      menBackmove->SetEnabled(Status);
      return;
    case MenuItem::MoveForward:
      menMoveForward->SetEnabled(Status);
      return;
  }
}

void frmMain::menSound_Click() {
  menSound->SetChecked(!menSound->Checked());
  // SoundOn follows the menu's new check state.
  SoundOn = menSound->Checked();
}

void frmMain::menOptions_Click() {
  // An hourglass shows while the options window loads, and the pointer is reset before that window
  // runs modally.
  rt::Screen::SetMousePointer(rt::kPointerHourglass);
  OptionsForm().Load();
  rt::Screen::SetMousePointer(rt::kPointerDefault);
  OptionsForm().ShowModal();
  // With learn mode switched on, the shut-up switch may be explained once more.
  speech_.SetShutUpExplained(!LearnMode);
  // The options window may have changed SoundOn, so the menu check is synced afterwards.
  menSound->SetChecked(SoundOn);
}
void frmMain::menGameExplanation_Click() {
  rt::Screen::SetMousePointer(rt::kPointerHourglass);
  GameExplanationForm().Load();
  rt::Screen::SetMousePointer(rt::kPointerDefault);
  GameExplanationForm().ShowModal();
}
void frmMain::menInfo_Click() {
  // InfoMode is set before the title window is shown modally.
  InfoMode = true;
  TitleForm().ShowModal();
}

void frmMain::timTutorialStart_Timer() {
  // The interval is set back to 0 before the modal explanation opens, so the tick is not handled
  // again.
  timTutorialStart->SetInterval(0);
  menGameExplanation_Click();
}

// ---- keys ----

void frmMain::Form_KeyDown(int KeyCode, int Shift) {
  // F9 replays LastSpeechFile, Shift+F6 shows the largest group and Shift+F8 runs the colour
  // scale. Delete before any move hides the group score and clears the marks.
  if (KeyCode == rt::Key::F9 && Shift == 0) playsound(LastSpeechFile, 0);
  if (KeyCode == rt::Key::F6 && Shift == rt::kShiftMask) ShowBestGroupSize();
  if (KeyCode == rt::Key::F8 && Shift == rt::kShiftMask) ShowColorScale();
  if (KeyCode == rt::Key::Delete && Shift == 0 && game_.MoveIndex() == 0) {
    ShowGroupScore(false);
    ClearMarks();
  }
}

void frmMain::ShowBestGroupSize() {
  // NoButtonExplanation is set before the message box is shown.
  NoButtonExplanation = true;
  const int16_t n = BestGroupSize();
  FMsgB(QStringLiteral("Maximale Anzahl von verbundenen Bällen: ") + rt::CStr(int32_t{n}),
        kNoticeStyle, rt::App().Title);
}

// Runs the time bar through the whole colour scale, 100 % down to 0 %.
void frmMain::ShowColorScale() {
  // There are 101 steps, each followed by a 100 ms wait, so the scale takes about ten seconds.
  for (int p = 100; p >= 0; --p) {
    shpTime->SetFillColor(ColorForPercent(static_cast<float>(p)));
    shpTime->Refresh();
    PlayWaveAndWait(QString(), 0, 100);
  }
}

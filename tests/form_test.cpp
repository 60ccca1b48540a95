// Windows: life cycle, modal shows, close requests with their causes, paint and
// activation, keys, timers and the twips geometry.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <csignal>

#include "runtime/Blocking.h"
#include "runtime/Clock.h"
#include "runtime/Controls.h"
#include "runtime/DesktopScale.h"
#include "runtime/Events.h"
#include "runtime/Form.h"
#include "runtime/Keys.h"
#include "runtime/Menu.h"
#include "runtime/MsgBox.h"
#include "runtime/Screen.h"
#include "runtime/Twips.h"

namespace {

// A window that logs its events.
class LogForm : public rt::Form {
 public:
  LogForm() : Form("frmLog") {}
  std::vector<std::string> log;
  // QueryUnload copies this into its Cancel argument: any nonzero value keeps the window loaded,
  // as the close-request test checks for every cause.
  int cancel = 0;
  // Sticky: once any Paint handler has run while Qt was painting the form or its client area, this
  // stays true.
  bool paintedInsidePaintEvent = false;
  // Run after Activate is logged; the modal tests use it to act on the window from inside
  // ShowModal, which does not return until the window is hidden or unloaded.
  std::function<void()> onActivate;
  rt::TextBox* txtInput = nullptr;
  rt::CommandButton* cmdOK = nullptr;
  rt::CommandButton* cmdCancel = nullptr;
  rt::TimerControl* timTick = nullptr;
  rt::MenuItem* menSound = nullptr;

 protected:
  // The client area is 3000 x 2010 twips, which the twips test reads back as ScaleWidth and
  // ScaleHeight; each control is made with the form as its parent, so unloading the form removes
  // them.
  void Design() override {
    SetClientSize(3000, 2010);
    AddMenu("menGame", "&Spiel");
    // The shortcut text is parsed into Shift+Delete, which the menu test checks and the
    // virtual-time test presses.
    menSound = AddMenu("menOptions", "&Optionen")->AddItem("menSound", "&Ton", "Shift+Del");
    menSound->Click = [this] { log.push_back("menSound_Click"); };
    txtInput = new rt::TextBox(this, "txtInput");
    cmdOK = new rt::CommandButton(this, "cmdOK");
    // Enter anywhere in the form clicks the default button, and Escape clicks the cancel button
    // below.
    cmdOK->SetDefault(true);
    cmdOK->Click = [this] { log.push_back("cmdOK_Click"); };
    cmdCancel = new rt::CommandButton(this, "cmdCancel");
    cmdCancel->SetCancel(true);
    cmdCancel->Click = [this] { log.push_back("cmdCancel_Click"); };
    timTick = new rt::TimerControl(this, "timTick");
    timTick->Timer = [this] { log.push_back("timTick_Timer"); };
  }
  void Form_Load() override { log.push_back("Load"); }
  void Form_Activate() override {
    log.push_back("Activate");
    if (onActivate) onActivate();
  }
  void Form_Paint() override {
    log.push_back("Paint");
    // Expected to stay false: the runtime is meant to call Form_Paint outside Qt's own painting.
    paintedInsidePaintEvent = paintedInsidePaintEvent || paintingActive() || Client()->paintingActive();
  }
  void Form_KeyDown(int KeyCode, int Shift) override {
    log.push_back("KeyDown " + std::to_string(KeyCode) + " " + std::to_string(Shift));
  }
  void Form_QueryUnload(int& Cancel, int UnloadMode) override {
    // The cause is logged as its number so the tests can match it against rt::kCloseBox and the
    // other cause constants.
    log.push_back("QueryUnload " + std::to_string(UnloadMode));
    Cancel = cancel;
  }
  void Form_Unload() override { log.push_back("Unload"); }
};

int Count(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// A handler run in one pass may post further events; the repeated passes let those run too.
void Settle() {
  for (int i = 0; i < 5; ++i) rt::DoEvents();
  // Without a running event loop nothing deletes what an unload left for deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Form, LoadRunsDesignAndLoadOnceAndUnloadDestroysTheControls) {
  LogForm form;
  form.Load();
  // A second Load of a loaded form runs neither Design nor Form_Load again.
  form.Load();
  EXPECT_EQ(form.log, std::vector<std::string>{"Load"});
  EXPECT_NE(form.findChild<rt::TextBox*>("txtInput"), nullptr);
  EXPECT_TRUE(form.Unload());
  Settle();
  EXPECT_FALSE(form.IsLoaded());
  // The text box is gone only after Settle has run the deferred deletions the unload left.
  EXPECT_EQ(form.findChild<rt::TextBox*>("txtInput"), nullptr);
  // A form can be loaded again after an unload, and Form_Load runs once more.
  form.Load();
  EXPECT_EQ(Count(form.log, "Load"), 2);
}

TEST(Form, ActivateRunsEachTimeTheWindowBecomesTheActiveOneAndPaintRunsOutsideQtsPainting) {
  LogForm main;
  LogForm box;
  main.Show();
  Settle();
  box.Show();
  Settle();
  EXPECT_EQ(Count(box.log, "Activate"), 1);
  EXPECT_GE(Count(box.log, "Paint"), 1);
  main.activateWindow();
  Settle();
  box.activateWindow();
  Settle();
  EXPECT_EQ(Count(main.log, "Activate"), 2);
  EXPECT_EQ(Count(box.log, "Activate"), 2) << "coming back from another window";
  box.Hide();
  // Without this the hidden box would still count as active, and the next Show would log no
  // Activate.
  main.activateWindow();  // as the window manager does when the active window goes
  Settle();
  box.Show();
  Settle();
  EXPECT_EQ(Count(box.log, "Activate"), 3) << "shown again";
  const int paints = Count(box.log, "Paint");
  box.Refresh();
  // Refresh calls the handler synchronously instead of queuing a repaint.
  EXPECT_EQ(Count(box.log, "Paint"), paints + 1) << "Refresh runs the paint handler at once";
  Settle();
  EXPECT_EQ(Count(box.log, "Paint"), paints + 1) << "and leaves no queued paint behind";
  EXPECT_FALSE(box.paintedInsidePaintEvent);
}

TEST(Form, ModalShowReturnsWhenTheWindowIsHiddenOrUnloaded) {
  struct Case {
    const char* name;
    std::function<void(LogForm&)> end;
    bool loadedAfter;
  };
  const Case cases[] = {
      {"hide", [](LogForm& f) { f.Hide(); }, true},
      {"unload", [](LogForm& f) { f.Unload(); }, false},
      {"close box", [](LogForm& f) { f.close(); }, false},
  };
  for (const Case& c : cases) {
    LogForm form;
    // The window is ended from its own Activate, so ShowModal has to return through each of the
    // three ways; only Hide leaves it loaded.
    form.onActivate = [&] { c.end(form); };
    form.ShowModal();
    EXPECT_FALSE(form.isVisible()) << c.name;
    EXPECT_EQ(form.IsLoaded(), c.loadedAfter) << c.name;
    // After returning, the form is no longer modal, so a later plain Show behaves modelessly.
    EXPECT_EQ(form.windowModality(), Qt::NonModal) << c.name;
  }
}

// The title picture stays in front of other programs. A box of its own program (an error
// at start, a question) must come in front of it: some window managers keep a window on
// top whatever it asks later, but every one keeps a window in front of its owner.
TEST(Form, AWindowThatStaysOnTopStandsBackBehindTheProgramsBoxesAndOwnsThem) {
  LogForm title;
  title.SetStaysOnTop(true);
  title.Show();
  Settle();
  // Reads the flag on the native window, which is what the window manager sees.
  const auto onTop = [&] { return title.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); };
  ASSERT_TRUE(onTop());
  // Checked while a box is up: the title has dropped its on-top flag and is the box's transient
  // parent.
  const auto look = [&](const char* name, const QWindow* box) {
    EXPECT_FALSE(onTop()) << name;
    ASSERT_NE(box, nullptr) << name;
    EXPECT_EQ(box->transientParent(), title.windowHandle()) << name;
  };

  LogForm box;
  box.onActivate = [&] {
    look("a window shown modal", box.windowHandle());
    box.Hide();
  };
  box.ShowModal();
  EXPECT_TRUE(onTop()) << "on top again once the box is gone";
  // The owner link is cleared once the modal show ends.
  EXPECT_EQ(box.windowHandle()->transientParent(), nullptr) << "the next showing belongs to nobody";

  bool answered = false;
  // A zero-delay timer fires inside MsgBox's modal loop, because MsgBox does not return until it
  // is answered; clicking the first button answers it.
  QTimer::singleShot(0, [&] {
    auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(message, nullptr);
    look("the system message box", message->windowHandle());
    answered = true;
    message->buttons().front()->click();
  });
  rt::MsgBox("Laufzeitfehler", rt::kOkOnly | rt::kStopSign);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(onTop());
  title.Unload();
}

// Some window managers offer a minimise button on every window. A modal window
// minimised would leave the game waiting behind a window nobody sees.
TEST(Form, AModalWindowMinimisedComesBackAtOnceAModelessOneStaysMinimised) {
  LogForm form;
  bool minimised = false;
  bool back = false;
  form.onActivate = [&] {
    // Restoring the window may activate it again; without this guard it would be minimised again
    // and again.
    if (minimised) return;
    minimised = true;
    form.setWindowState(Qt::WindowMinimized);
    QMetaObject::invokeMethod(
        &form, [&] {
          back = form.isVisible() && !form.isMinimized();
          form.Hide();
        },
        Qt::QueuedConnection);
  };
  form.ShowModal();
  EXPECT_TRUE(minimised);
  EXPECT_TRUE(back);

  // Shown modeless, the same form stays minimised.
  form.Show();
  form.setWindowState(Qt::WindowMinimized);
  rt::DoEvents();
  EXPECT_TRUE(form.isMinimized()) << "the main window may be minimised";
  form.Unload();
}

TEST(Screen, AWindowOffTheScreensIsMovedTheLeastIntoTheAreaItOverlapsMost) {
  // The second area starts at x 1000 and spans y 100 to 700.
  const QList<QRect> areas = {QRect(0, 0, 1000, 700), QRect(1000, 100, 800, 600)};
  const struct {
    const char* name;
    QRect window;
    QPoint want;
  } cases[] = {
      {"wholly on the first screen", {100, 50, 400, 300}, {100, 50}},
      {"wholly on the second screen", {1200, 300, 400, 300}, {1200, 300}},
      {"left of and above every screen", {-3000, -2000, 400, 300}, {0, 0}},
      {"partly left: the menu's start is hidden", {-40, 50, 400, 300}, {0, 50}},
      {"partly below the second screen", {1500, 600, 400, 300}, {1400, 400}},
      {"a monitor that is gone: onto the first", {5000, 200, 400, 300}, {600, 200}},
      {"larger than the area: top-left corner inside", {-50, -50, 1200, 800}, {0, 0}},
  };
  // For "partly below the second screen" the window overlaps the second area most; its right edge
  // 1900 moves back to 1800 (x 1400) and its bottom 900 up to 700 (y 400). A window overlapping no
  // area goes into the first one: right edge 5400 to 1000, so x 600.
  for (const auto& c : cases) EXPECT_EQ(rt::Screen::KeepInAreas(c.window, areas), c.want) << c.name;
}

// The game's largest windows as designed (main window, tutorial, title) and a usual frame,
// on screens in Qt's pixels: at 200 % of the user's own factor a frame takes half of them.
TEST(Screen, TheWindowsAreLaidOutAtTheLargestScaleAtWhichEachFitsTheScreen) {
  // Designed sizes in pixels; the frame is added unscaled to each.
  const QList<QSize> windows = {{510, 576}, {527, 562}, {573, 360}};
  const struct {
    const char* name;
    QSize available;
    QSize frame;
    double want;
  } cases[] = {
      {"1280 x 1024 at 100 %: as designed", {1280, 1024}, {16, 40}, 1},
      {"3840 x 2160 at 200 % with a panel: as designed", {1920, 1050}, {16, 40}, 1},
      {"1920 x 1080 at 200 %: the main window's height decides", {960, 540}, {8, 20}, 0.9},
      {"1024 x 600 at 100 % with a panel", {1024, 570}, {16, 40}, 0.92},
      {"a screen on its side: the title's width decides", {540, 960}, {16, 40}, 0.91},
      {"1024 x 768 at 200 %", {512, 384}, {8, 20}, 0.63},
  };
  // Scales are capped at 1 and match rounding down to hundredths. In the 960 x 540 case the main
  // window needs 576 s + 20 <= 540, so s <= 0.903, giving 0.9; on 1024 x 570, (570 - 40) / 576 =
  // 0.920 gives 0.92.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(rt::FittingLayoutScale(windows, c.frame, c.available), c.want) << c.name;
  // A window of empty size is left out, so the other window alone decides.
  EXPECT_EQ(rt::FittingLayoutScale({QSize(), {510, 576}}, {8, 20}, {960, 540}), 0.9) << "a window of no size";
}

TEST(Form, QueryUnloadGetsTheCauseAndCanCancel) {
  struct Case {
    const char* name;
    std::function<void(LogForm&)> request;
    int cause;
  };
  // Needed before the raise calls below: only with these handlers installed do the signals turn
  // into close requests rather than ending the test process.
  rt::InstallEndRequestHandlers();
  const Case cases[] = {
      {"close box", [](LogForm& f) { f.close(); }, rt::kCloseBox},
      {"program", [](LogForm& f) { f.Unload(); }, rt::kClosedByProgram},
      {"session end", [](LogForm&) { rt::RequestEndAll(rt::kSessionEnd); }, rt::kSessionEnd},
      {"SIGTERM", [](LogForm&) { std::raise(SIGTERM); }, rt::kSessionEnd},
      {"SIGHUP", [](LogForm&) { std::raise(SIGHUP); }, rt::kSessionEnd},
      {"SIGINT", [](LogForm&) { std::raise(SIGINT); }, rt::kTaskManager},
  };
  for (const Case& c : cases) {
    // Each request is tried first cancelled, then allowed; each cause must reach QueryUnload
    // exactly once either way.
    for (int cancel : {1, 0}) {
      LogForm form;
      form.cancel = cancel;
      form.Show();
      Settle();
      c.request(form);
      Settle();
      const std::string query = "QueryUnload " + std::to_string(c.cause);
      EXPECT_EQ(Count(form.log, query), 1) << c.name;
      // Cancelled, the form stays loaded and its Form_Unload never runs.
      EXPECT_EQ(form.IsLoaded(), cancel != 0) << c.name << " cancel " << cancel;
      EXPECT_EQ(Count(form.log, "Unload"), cancel != 0 ? 0 : 1) << c.name;
    }
  }
}

// Started under nohup, the program must not turn SIGHUP back on; the other signals still
// close it.
TEST(FormDeathTest, ASignalIgnoredAtStartStaysIgnored) {
  // The death test runs the block in a freshly started child, so ignoring SIGHUP there does not
  // affect the other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        rt::InstallEndRequestHandlers();
        LogForm form;
        form.cancel = 1;
        form.Show();
        Settle();
        std::raise(SIGHUP);
        Settle();
        std::fprintf(stderr, "[after SIGHUP %d]", Count(form.log, "QueryUnload 2"));
        std::raise(SIGTERM);
        Settle();
        std::fprintf(stderr, "[after SIGTERM %d]", Count(form.log, "QueryUnload 2"));
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "\\[after SIGHUP 0\\]\\[after SIGTERM 1\\]");
}

TEST(Form, KeyPreviewSeesKeysOfTheFocusedControlOnce) {
  LogForm form;
  form.SetKeyPreview(true);
  form.Show();
  Settle();
  form.txtInput->setFocus();
  QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::ShiftModifier);
  QApplication::sendEvent(form.txtInput, &f8);
  QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::ControlModifier | Qt::AltModifier);
  QApplication::sendEvent(form.txtInput, &f9);
  // With KeyPreview on, the form's KeyDown sees each key sent to the text box exactly once; Shift
  // alone gives 1 and Ctrl with Alt gives 6.
  EXPECT_EQ(Count(form.log, "KeyDown 119 1"), 1);
  EXPECT_EQ(Count(form.log, "KeyDown 120 6"), 1);
}

// One key press from the window system: every press is built in the same place, so one
// press often lies where the one before lay.
void PressKey(QWidget* receiver, int key, ulong timestamp) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  // Each call passes its own timestamp, so two presses built at the same address still differ in
  // it.
  press.setTimestamp(timestamp);
  QApplication::sendEvent(receiver, &press);
}

struct FormOnVirtualTime : ::testing::Test {
  // Installed for each test and removed afterwards, so rt::WaitMs and timer controls follow this
  // clock and not real time.
  rt::VirtualClock clock;
  void SetUp() override { rt::SetClock(&clock); }
  void TearDown() override { rt::SetClock(nullptr); }
};

// A key read after the Escape that closed a menu or answered a box goes where the focus
// is then. A menu closed with Escape leaves the focus on the menu bar, the menu's parent:
// the next key starts there and is a key of its own, not the Escape travelling on. Keys
// typed while a modal box waits (it speaks) are read after the wait: those after the key
// that answers it reach the window below, once the box has returned to its caller.
TEST_F(FormOnVirtualTime, KeysAfterTheEscapeThatClosesAMenuOrABoxGoWhereTheFocusIs) {
  LogForm form;
  form.SetKeyPreview(true);
  form.Show();
  Settle();
  auto* menuBar = form.findChild<QMenuBar*>();
  ASSERT_TRUE(menuBar);
  auto* menu = menuBar->findChild<QMenu*>();
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->parentWidget(), menuBar);
  // Escape sent to the menu closes it and leaves the focus on the menu bar.
  PressKey(menu, Qt::Key_Escape, 1000);
  // The F9 reaching the form as a plain KeyDown shows it was taken as a key of its own.
  PressKey(menuBar, Qt::Key_F9, 2000);
  EXPECT_EQ(Count(form.log, "KeyDown 120 0"), 1);

  form.cmdOK->setFocus();
  LogForm box;
  box.Load();
  box.cmdCancel->Click = [&] { box.Hide(); };
  box.onActivate = [&] {
    // Posted, not sent: the three keys queue up while the box blocks and are read after the wait,
    // Escape first.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_F9, Qt::NoModifier},
                                         {Qt::Key_Delete, Qt::ShiftModifier}})
      QCoreApplication::postEvent(box.cmdOK, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    // Blocks on the virtual clock while the keys wait in the queue.
    rt::BlockUntil(clock.MonotonicMs() + 1000);
  };
  form.log.clear();
  box.ShowModal();
  form.log.push_back("box answered");
  Settle();
  // Activate and Paint are dropped because how many of them arrive depends on the window system.
  std::erase_if(form.log, [](const std::string& entry) { return entry == "Activate" || entry == "Paint"; });
  // Escape clicks the box's cancel button, which hides it; F9 and Shift+Delete then reach the main
  // form after ShowModal has returned.
  EXPECT_EQ(form.log, (std::vector<std::string>{"box answered", "KeyDown 120 0", "menSound_Click"}));
}

TEST(Form, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
  LogForm form;
  form.Show();
  Settle();
  form.txtInput->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(form.txtInput, &enter);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form.txtInput, &escape);
  form.cmdCancel->setFocus();
  // Enter on a focused button clicks that button, not the default one, which is why
  // cmdCancel_Click is counted twice.
  QApplication::sendEvent(form.cmdCancel, &enter);
  EXPECT_EQ(Count(form.log, "cmdOK_Click"), 1);
  EXPECT_EQ(Count(form.log, "cmdCancel_Click"), 2) << "Escape, then Enter on the focused button";
}

TEST(Form, MenuItemsKeepTheirCheckMarkForTheProgramAndParseShortcuts) {
  LogForm form;
  form.Load();
  form.menSound->SetChecked(true);
  QAction* action = form.findChild<QAction*>("menSound");
  ASSERT_NE(action, nullptr);
  action->trigger();
  EXPECT_EQ(Count(form.log, "menSound_Click"), 1);
  // Triggering the action runs the Click handler but leaves the check mark as the program last set
  // it.
  EXPECT_TRUE(form.menSound->Checked());
  EXPECT_EQ(action->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
}

TEST_F(FormOnVirtualTime, TimerControlsTickOnTheRuntimeClockUntilStoppedOrUnloaded) {
  LogForm form;
  form.Load();
  form.timTick->SetInterval(250);
  rt::WaitMs(1000);
  // 1000 ms at 250 ms per tick gives exactly four ticks.
  EXPECT_EQ(Count(form.log, "timTick_Timer"), 4);
  // An interval of 0 stops the timer.
  form.timTick->SetInterval(0);
  rt::WaitMs(1000);
  EXPECT_EQ(Count(form.log, "timTick_Timer"), 4);
  form.timTick->SetInterval(100);
  // Unloading stops the timer even though its interval was just set to 100.
  form.Unload();
  rt::WaitMs(1000);
  EXPECT_EQ(Count(form.log, "timTick_Timer"), 4);
}

TEST(Twips, ConversionsAndTheMenuBarOutsideTheClientArea) {
  // 15 twips to the pixel, rounded to the nearest: 7 twips (0.47 px) give 0, 8 twips (0.53 px)
  // give 1.
  EXPECT_EQ(rt::Px(480), 32);
  EXPECT_EQ(rt::Px(7), 0);
  EXPECT_EQ(rt::Px(8), 1);
  EXPECT_EQ(rt::Twips(32), 480);
  LogForm form;
  form.Load();
  EXPECT_EQ(form.ScaleWidth(), 3000);
  EXPECT_EQ(form.ScaleHeight(), 2010);
  // Height includes the menu bar, which lies outside the client area that ScaleHeight measures.
  const double extraHeight = form.Height() - form.ScaleHeight();
  EXPECT_GT(extraHeight, 0) << "the menu bar lies outside the client area";
  // Grows the client area by exactly 1500 twips, to 3510.
  form.SetHeight(2010 + 1500 + extraHeight);
  EXPECT_EQ(form.ScaleHeight(), 3510);
  form.Move(1500, 750);
  EXPECT_EQ(form.Left(), 1500);
  EXPECT_EQ(form.Top(), 750);
  const auto* client = form.Client();
  // 3510 twips at 15 to the pixel make 234 pixels.
  EXPECT_EQ(client->height(), 3510 / 15);
}

}  // namespace

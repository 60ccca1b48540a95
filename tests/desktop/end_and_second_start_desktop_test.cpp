// The built program where the desktop itself acts: the X server ends under a game, and a
// child starts the game twice at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProgramRun.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using desktop::Desktop;
using desktop::Process;
using desktop::ProgramRun;

const std::string kMainTitle = "Quonk-Tirrel";

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of a key in the settings file's text (never on its first line, a section's);
// empty when it is not there.
std::string Value(const std::string& ini, const std::string& key) {
    const std::string line = "\n" + key + "=";
    const size_t at = ini.find(line);
    if (at == std::string::npos) return {};
    const size_t from = at + line.size();
    return ini.substr(from, ini.find_first_of("\r\n", from) - from);
}

// The sockets left in a runtime folder.
int Sockets(const fs::path& folder) {
    int sockets = 0;
    for (const auto& entry : fs::directory_iterator(folder)) sockets += fs::is_socket(entry.status());
    return sockets;
}

// A logged-off session, a restarted display manager, a closed remote desktop: the
// display goes and the game ends with it, but not before it has saved what a close
// saves, the day's play time and the speech statistics among it.
TEST(DesktopEnds, TheGameSavesWhatACloseSavesWhenTheXServerGoes) {
    std::string settings = ProgramRun::Settings(false);
    settings.replace(settings.find("RESTRICTEDTIME=-1"), 17, "RESTRICTEDTIME=1800");
    ProgramRun run;
    if (!run.Start(settings)) {
        if (!run.SkipReason().empty()) GTEST_SKIP() << "no private desktop: " << run.SkipReason();
        FAIL() << run.Failure();
    }
    auto main = run.WaitForWindow(kMainTitle, 20s, true);
    ASSERT_TRUE(main) << "the main window did not show";
    ASSERT_TRUE(run.WaitForOpening("DelBalls", 0, 15s)) << "the title window did not close";
    // Clicks on the board count play time, a few seconds of it.
    main = run.WaitForWindow(kMainTitle, 5s, true);
    for (int click = 0; click < 4; ++click) {
        run.Click(main->x + main->width / 2, main->y + main->height * 3 / 5);
        Desktop::Pause(1200ms);
    }
    run.EndDisplay();
    const std::optional<int> code = run.WaitForEnd(10s);
    ASSERT_TRUE(code) << "the game outlived its display";
    EXPECT_EQ(*code, 1) << "the end through the lost display changed";
    const std::string ini = FileText(fs::path(run.ProgramFolder()) / "QT.Ini");
    EXPECT_GT(std::atof(Value(ini, "PLAYTIME").c_str()), 0) << ini;
    EXPECT_NE(Value(ini, "PLAYED_1"), "") << "the start comment's statistics were not saved:\n" << ini;
    EXPECT_EQ(Sockets(fs::path(run.Desk().Folder()) / "run"), 0) << "the game left its socket";
}

// Two starts at the same moment by one user, one after a copy that was killed (its
// socket left behind), in a runtime folder of the usual length and in one too long for a
// socket's address: each time one copy runs and the other ends without a word. A start
// while the game runs minimised brings it back to the front.
TEST(DesktopEnds, OfTwoStartsAtOnceOneRunsAndALaterStartRaisesIt) {
    ProgramRun run;
    if (!run.Start(ProgramRun::Settings(false))) {
        if (!run.SkipReason().empty()) GTEST_SKIP() << "no private desktop: " << run.SkipReason();
        FAIL() << run.Failure();
    }
    const std::string program = run.ProgramFolder() + "/quonk-tirrel";
    const auto main = run.WaitForWindow(kMainTitle, 20s, true);
    ASSERT_TRUE(main) << "the main window did not show";
    ASSERT_TRUE(run.WaitForOpening("DelBalls", 0, 15s)) << "the title window did not close";
    ASSERT_TRUE(run.WaitUntilActive(main->id, 10s));

    run.Run({"xdotool", "windowminimize", std::to_string(main->id)});
    ASSERT_TRUE(Desktop::WaitFor([&] { return !run.Shown(main->id); }, 5s)) << "the main window was not minimised";
    Process second;
    std::string error;
    ASSERT_TRUE(second.Start({program}, run.Desk().Environment(), {}, error)) << error;
    EXPECT_TRUE(Desktop::WaitFor([&] { return !second.Running(); }, 10s)) << "the second start did not end";
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_TRUE(Desktop::WaitFor([&] { return run.Shown(main->id); }, 5s)) << "the running game did not come back";
    EXPECT_TRUE(run.WaitUntilActive(main->id, 5s)) << "the running game did not come to the front";
    run.End();

    const fs::path longRuntime = fs::path(run.Desk().Folder()) / std::string(100 - run.Desk().Folder().size() - 1, 'r');
    fs::create_directory(longRuntime);
    fs::permissions(longRuntime, fs::perms::owner_all, fs::perm_options::replace);
    std::ostringstream failures;
    for (int pair = 0; pair < 30; ++pair) {
        auto env = run.Desk().Environment();
        if (pair % 2) env["XDG_RUNTIME_DIR"] = longRuntime.string();
        Process copies[2];
        for (Process& copy : copies) ASSERT_TRUE(copy.Start({program}, env, {}, error)) << error;
        Process* ended = nullptr;
        Desktop::WaitFor([&] {
            for (Process& copy : copies)
                if (!copy.Running()) ended = &copy;
            return ended != nullptr;
        }, 10s);
        Process& other = ended == &copies[0] ? copies[1] : copies[0];
        if (!ended || ended->ExitCode() != 0 || !other.Running())
            failures << "pair " << pair << (pair % 2 ? " (long runtime folder)" : "") << ": "
                     << (!ended ? "neither ended (a box waits, or both run)" : !other.Running() ? "both ended" : "the second failed")
                     << "\n";
        // Killed, so the next pair starts after a copy that left its socket behind.
        for (Process& copy : copies) copy.Kill();
    }
    EXPECT_EQ(failures.str(), "");
}

}  // namespace

// The system sound output as a listener hears it: each test starts a private sound
// server of its own whose sink is clocked like a sound card and read as it renders, so
// the tests may run beside others. They run on the real clock because what they check
// is real time at the speaker.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <thread>

#include "SoundServer.h"
#include "WavTestFiles.h"
#include "runtime/Clock.h"
#include "runtime/Events.h"
#include "runtime/SoundDevice.h"

// The sound server's client library, loaded by the sound output at run time, keeps a
// few small allocations of its own for the life of the process; a leak check under the
// sanitizers leaves them out (a hook the leak checker looks for by name).
extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\n"; }

namespace {

using soundserver::NowMs;

std::vector<int16_t> Opening(const std::vector<int16_t>& tone) {
  std::vector<int16_t> opening = soundserver::Resampled(tone.data(), tone.size(), 22050);
  opening.resize(soundserver::Recording::kRate / 100);
  return opening;
}

class SoundOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::SetClock(nullptr);
    if (!server_.Ok() || !server_.WaitUntilHearing())
      GTEST_SKIP() << "no private sound server to listen to: " << server_.Why();
    server_.PointThisProcessHere();
    click_ = dir_.filePath("click.wav");
    tone_ = dir_.filePath("tone.wav");
    testwav::WriteTone(click_, kClickMs, 1000);
    testwav::WriteTone(tone_, kToneMs, 440);
  }
  void TearDown() override {
    device_.reset();  // the output closes while the server still runs
  }

  static constexpr int kClickMs = 30;
  static constexpr int kToneMs = 300;
  soundserver::Server server_{soundserver::Sink::Pipe, {}, true};
  std::unique_ptr<rt::SystemSoundDevice> device_ = std::make_unique<rt::SystemSoundDevice>();
  QTemporaryDir dir_;
  QString click_, tone_;
};

// A sound of noise at the sink's rate, which the output passes on sample for sample: its
// opening and its closing each show once per playback, to the sample.
struct Noise {
  std::string name;
  QString file;
  std::vector<int16_t> samples;
  // The frames at either end that are looked for.
  static constexpr size_t kEndFrames = soundserver::Recording::kRate / 200;
  std::vector<int16_t> Opening() const { return {samples.begin(), samples.begin() + kEndFrames}; }
  // Its closing heard where it ends when it started at `at`.
  bool HeardWholeFrom(const std::vector<int16_t>& heard, size_t at) const {
    const size_t end = at + samples.size();
    if (end > heard.size()) return false;
    const std::vector<int16_t> closing(samples.end() - kEndFrames, samples.end());
    const std::vector<int16_t> there(heard.begin() + static_cast<ptrdiff_t>(end - kEndFrames),
                                     heard.begin() + static_cast<ptrdiff_t>(end));
    return !soundserver::FindMatches(there, closing, 0.9).empty();
  }
};

TEST_F(SoundOutput, EffectsFiftyMsApartAndSyncSoundsAreEachHeardWholeAndInOrder) {
  // The first sound connects; twenty effects 50 ms apart, each in place of the one
  // before; three synchronous sounds in a row and an effect at once behind them (a
  // sound that returned before it was played to its end would lose its tail); and two
  // in a row once the stream has paused. How soon each is heard depends on the
  // machine's load and is measured in bench/sound_output.
  std::vector<Noise> sounds;
  for (const auto& [name, ms] : {std::pair{"effect", kClickMs}, std::pair{"speech", kToneMs}}) {
    const QString file = dir_.filePath(QString::fromLatin1(name) + ".wav");
    sounds.push_back({name, file, testwav::NoiseSamples(ms, static_cast<uint32_t>(sounds.size() + 1))});
    testwav::WriteSamples(file, sounds.back().samples, soundserver::Recording::kRate);
  }
  const Noise& effect = sounds[0];
  const Noise& speech = sounds[1];
  struct Play {
    const Noise* sound;
    size_t renderedAtReturn;  // for a synchronous one: frames the sink had played when it returned
  };
  std::vector<Play> plays;
  const auto play = [&](const Noise& sound, rt::PlayMode mode) {
    device_->Play(sound.file, mode);
    plays.push_back({&sound, mode == rt::PlayMode::Sync ? server_.Rendered() : SIZE_MAX});
  };
  play(effect, rt::PlayMode::Sync);
  for (int i = 0; i < 20; ++i) {
    play(effect, rt::PlayMode::Async);
    rt::WaitMs(50);
  }
  for (int i = 0; i < 3; ++i) play(speech, rt::PlayMode::Sync);
  play(effect, rt::PlayMode::Async);
  rt::WaitMs(2500);
  play(effect, rt::PlayMode::Sync);
  play(effect, rt::PlayMode::Sync);
  ASSERT_TRUE(server_.WaitUntilHeard(plays.back().renderedAtReturn));
  const std::vector<int16_t> heard = server_.Heard().samples;

  // Each playback's opening, in the order heard, with where its closing should follow.
  std::vector<std::pair<size_t, const Noise*>> openings;
  for (const Noise& sound : sounds) {
    for (size_t at : soundserver::FindMatches(heard, sound.Opening(), 0.9)) openings.emplace_back(at, &sound);
  }
  std::sort(openings.begin(), openings.end());
  std::vector<std::string> expected, found;
  for (const Play& p : plays) expected.push_back(p.sound->name);
  for (size_t i = 0; i < openings.size(); ++i) {
    const auto& [at, sound] = openings[i];
    std::string what = sound->name;
    if (!sound->HeardWholeFrom(heard, at)) what += " cut short";
    else if (i < plays.size() && plays[i].renderedAtReturn < at + sound->samples.size())
      what += " returned before it was played to its end";
    found.push_back(what);
  }
  EXPECT_EQ(found, expected);
}

TEST_F(SoundOutput, ADealAndANarrationHoldWhileEveryProcessorIsBusy) {
  // Clicks 50 ms apart, each in place of the one before, then a synchronous recording
  // that never falls silent, with a busy loop at the program's own priority on every
  // processor the program may use: the stream must never run dry, neither between two
  // sounds nor within one. The program is kept to two processors, so that the tests
  // beside it keep the others.
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &two);
  }
  // This thread and what it starts from now on: the sound library's thread, the loops.
  ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof two, &two), 0);
  const QString narration = dir_.filePath("narration.wav");
  testwav::WriteTone(narration, 2000, 330);
  device_->Play(click_, rt::PlayMode::Sync);  // connected before the load starts
  const int underrunsBefore = server_.Underruns();
  std::atomic<bool> stop{false};
  std::vector<std::thread> loops;
  for (int i = 0; i < CPU_COUNT(&two); ++i)
    loops.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) {
      }
    });
  for (int i = 0; i < 40; ++i) {
    device_->Play(click_, rt::PlayMode::Async);
    rt::WaitMs(50);
  }
  device_->Play(narration, rt::PlayMode::Sync);
  const size_t played = server_.Rendered();
  stop = true;
  for (std::thread& loop : loops) loop.join();
  pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
  ASSERT_TRUE(server_.WaitUntilHeard(played));
  const std::vector<int16_t> heard = server_.Heard().samples;
  const std::vector<size_t> onsets = soundserver::FindMatches(heard, Opening(testwav::ToneSamples(2000, 330)));
  ASSERT_FALSE(onsets.empty()) << "the narration was never heard";
  EXPECT_EQ(server_.Underruns() - underrunsBefore, 0) << "the stream ran dry";
  constexpr size_t kFramesPerMs = soundserver::Recording::kRate / 1000;
  EXPECT_EQ(soundserver::Gaps(heard, onsets.front() + 10 * kFramesPerMs, onsets.front() + 1990 * kFramesPerMs), 0)
      << "breaks in the narration";
}

TEST_F(SoundOutput, AnIdleStreamPausesAndARestartedServerIsFoundOnTheNextPlay) {
  device_->Play(click_, rt::PlayMode::Sync);
  rt::WaitMs(2500);
  const std::string command = "PULSE_SERVER=" + server_.Address() + " pactl list sink-inputs 2>/dev/null";
  FILE* inputs = popen(command.c_str(), "r");
  ASSERT_TRUE(inputs);
  std::string listing;
  for (char line[256]; std::fgets(line, sizeof line, inputs);) listing += line;
  pclose(inputs);
  EXPECT_NE(listing.find("Corked: yes"), std::string::npos) << "the stream still plays while nothing sounds:\n"
                                                            << listing;

  // Lost while the stream plays, then back.
  device_->Play(tone_, rt::PlayMode::Async);
  rt::WaitMs(50);
  ASSERT_TRUE(server_.Restart());
  const size_t before = server_.Rendered();
  device_->Play(click_, rt::PlayMode::Sync);
  ASSERT_TRUE(server_.WaitUntilHeard(server_.Rendered()));
  const std::vector<int16_t> heard = server_.Heard().samples;
  EXPECT_FALSE(soundserver::FindMatches({heard.begin() + static_cast<ptrdiff_t>(before), heard.end()},
                                        Opening(testwav::ToneSamples(kClickMs, 1000)))
                   .empty())
      << "silent after the server restarted";
}

TEST_F(SoundOutput, PlaysStoppingEachOtherAtRandomMomentsNeitherCrashNorHang) {
  // Sounds of 0 to 40 ms, synchronous and asynchronous mixed; an asynchronous one is
  // stopped by the next after 0 to 5 ms, often while the library's thread reads it.
  const std::vector<int> lengthsMs{0, 3, 7, 12, 40};
  std::vector<QString> files;
  for (int ms : lengthsMs) {
    files.push_back(dir_.filePath(QStringLiteral("s%1.wav").arg(ms)));
    if (ms == 0) testwav::Write(files.back(), 0);  // a data chunk without frames
    else testwav::WriteTone(files.back(), ms, 600 + ms * 10);
  }
  files.push_back(dir_.filePath("missing.wav"));  // the default beep
  std::mt19937 random(20070423);
  double longestSyncOverMs = 0;
  for (int i = 0; i < 800; ++i) {
    const bool sync = random() % 4 == 0;
    const size_t which = sync ? random() % 3 : random() % files.size();
    const double before = NowMs();
    device_->Play(files[which], sync ? rt::PlayMode::Sync : rt::PlayMode::Async);
    if (sync) {
      longestSyncOverMs = std::max(longestSyncOverMs, NowMs() - before - lengthsMs[which]);
    } else {
      rt::WaitMs(random() % 6);
    }
    // Now and then the output goes away under a playing sound.
    if (i % 200 == 199) device_ = std::make_unique<rt::SystemSoundDevice>();
  }
  // An output that never reports an end holds a synchronous sound 2 s past its length,
  // a hang for ever; a busy machine delays a return by a few scheduling slices.
  EXPECT_LT(longestSyncOverMs, 1500);
}

TEST_F(SoundOutput, TheProgramMayEndInTheMiddleOfASound) {
  // The child is a copy of this process and plays to the same server.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        rt::CurrentSoundDevice().Play(tone_, rt::PlayMode::Async);
        rt::WaitMs(30);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

/*
 * Runs a private PulseAudio or PipeWire server for tests in a folder of its own and records what
 * its pipe sink renders. The constructor makes the folder and, for the pipe sinks, a FIFO, an
 * eventfd and a reader thread, then Start writes a server script or launches the PipeWire chain
 * through Spawn and waits for its socket file. Listen appends the left channel of each FIFO read
 * to heard_ under lock_, together with marks and breaks from which Recording::TimeOf maps a sample
 * index to steady-clock time. Heard, Rendered and the waits read that same state under the lock.
 * FindMatches, FindOnsets, LastSoundEnd, Gaps and Resampled then analyse the recorded samples.
 */
#include "SoundServer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace soundserver {

namespace {

// The pipe sinks are loaded with this many channels of 16-bit samples, so one frame is 2 * 2 = 4
// bytes. Listen keeps only the first sample of each frame, and the WAV header declares the same
// layout.
constexpr int kChannels = 2;
// The sink is made the default, so clients that name no sink play to it.
constexpr const char* kSinkName = "testsink";
// How much later than due a block may come before the sink is taken to have stopped.
constexpr double kBreakMs = 100;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Appends the low `bytes` bytes of value, least significant first, because RIFF fields are
// little-endian; PutLe(h, 16, 4) appends 0x10 0 0 0.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Builds the 44-byte PCM header. The RIFF size 36 + dataBytes is 44 less the 8 bytes of "RIFF" and
// the size field; format 1 is PCM; the byte rate is 44100 * 2 * 2 = 176400 and the block align is
// 4. It is written with 0 when recording begins and rewritten at offset 0 with the real count.
std::string WavHeader(uint32_t dataBytes) {
  std::string h = "RIFF";
  PutLe(h, 36 + dataBytes, 4);
  h += "WAVEfmt ";
  PutLe(h, 16, 4);
  PutLe(h, 1, 2);
  PutLe(h, kChannels, 2);
  PutLe(h, Recording::kRate, 4);
  PutLe(h, Recording::kRate * kChannels * 2, 4);
  PutLe(h, kChannels * 2, 2);
  PutLe(h, 16, 2);
  h += "data";
  PutLe(h, dataBytes, 4);
  return h;
}

}  // namespace

// Splits each environ entry at its first '=' and drops entries without one. env then replaces
// values of the same name, and the map yields entries sorted by name with no duplicates.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> all;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const auto eq = entry.find('=');
    if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [key, value] : env) all[key] = value;
  std::vector<std::string> out;
  for (const auto& [key, value] : all) out.push_back(key + "=" + value);
  return out;
}

// The pointers point into the strings' own buffers, so the strings must outlive the result and
// must not change. The trailing nullptr ends an argv or envp list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

pid_t Spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const std::string& logFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = logFile.empty() ? "/dev/null" : logFile;
  // Standard input comes from /dev/null. Standard output is appended to the log, which is created
  // 0644 if needed, and standard error duplicates it.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so a terminal's Ctrl+C reaches only the test, which stops it.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  // Copies are taken because Pointers needs mutable strings, and these locals keep the pointers
  // valid through posix_spawnp.
  std::vector<std::string> argv = args;
  std::vector<std::string> envp = EnvironmentWith(env);
  auto argvPtrs = Pointers(argv);
  auto envPtrs = Pointers(envp);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, &attr, argvPtrs.data(), envPtrs.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp reports failure as a nonzero error number; any such failure becomes -1 here.
  return rc == 0 ? pid : -1;
}

void Stop(pid_t& pid, int graceMs) {
  // Guards kill: a pid of 0 would signal this process's own group, and -1 would signal every
  // process it may signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Polls every 10 ms, so the default 3000 ms allows about 300 checks. A reaped child sets pid to
  // -1, which makes a later Stop a no-op.
  for (int waited = 0; waited < graceMs; waited += 10) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    Sleep(10);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

double Recording::TimeOf(size_t i) const {
  // After a break the sink renders from an origin of its own.
  const auto after = std::upper_bound(breaks.begin(), breaks.end(), i);
  const size_t from = after == breaks.begin() ? 0 : *(after - 1);
  const size_t to = after == breaks.end() ? samples.size() : *after;
  constexpr size_t kNear = kRate / 2;
  double origin = 1e300;
  for (const auto& [start, at] : marks) {
    // Counts only marks in i's segment within kNear = 22050 samples (half a second) of i. The test
    // is written as start + kNear >= i so that i - kNear cannot wrap around. The earliest origin
    // wins.
    if (start >= from && start < to && start + kNear >= i && start <= i + kNear) origin = std::min(origin, at);
  }
  if (origin == 1e300) {
    // If no mark lies near i, the earliest origin of all marks is used. Listen calls this only
    // once a mark exists.
    for (const auto& mark : marks) origin = std::min(origin, mark.second);
  }
  // With an origin of 1000 ms, i = 44100 gives 1000 + 1000 = 2000 ms.
  return origin + i * 1000.0 / kRate;
}

// Binary search for the first index whose TimeOf is at least timeMs; it returns samples.size()
// when every sample is earlier. Each step rescans the marks through TimeOf.
size_t Recording::IndexAt(double timeMs) const {
  size_t low = 0, high = samples.size();
  while (low < high) {
    const size_t mid = (low + high) / 2;
    if (TimeOf(mid) < timeMs) low = mid + 1;
    else high = mid;
  }
  return low;
}

Server::Server(Sink sink, std::string folder, bool debugLog) : sink_(sink), debugLog_(debugLog), folder_(folder) {
  if (folder_.empty()) {
    // mkdtemp replaces the XXXXXX with a unique name. ownFolder_ makes the destructor remove the
    // folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "sound-server-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      why_ = "no temporary folder";
      return;
    }
    folder_ = pattern;
    ownFolder_ = true;
  }
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                               ignored);
  if (sink_ == Sink::Pipe || sink_ == Sink::PipeWirePipe) {
    const std::string fifo = folder_ + "/sink.fifo";
    // EEXIST is accepted, so a FIFO left in a reused folder serves again.
    if (mkfifo(fifo.c_str(), 0600) != 0 && errno != EEXIST) {
      why_ = "cannot make the sink's FIFO";
      return;
    }
    // Read and write, so that opening never waits for the server and reading never ends.
    fifo_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    // This eventfd only wakes the reader out of poll when listening stops.
    wake_ = eventfd(0, EFD_CLOEXEC);
    reader_ = std::thread([this] { Listen(); });
  }
  // Start runs only when no step above failed; otherwise daemon_ stays -1 and Ok() is false.
  if (why_.empty()) Start();
}

Server::~Server() {
  // The server processes are stopped first, then the reader and the descriptors, and last the
  // folder if it was made here.
  Kill();
  StopListening();
  std::error_code ignored;
  if (ownFolder_) std::filesystem::remove_all(folder_, ignored);
}

std::string Server::Address() const { return "unix:" + Socket(); }

// PipeWire's PulseAudio service puts its socket at pulse/native under XDG_RUNTIME_DIR, which is
// the folder. For pulseaudio the script names the path.
std::string Server::Socket() const { return folder_ + (sink_ == Sink::PipeWirePipe ? "/pulse/native" : "/native"); }

void Server::PointThisProcessHere() const {
  // The third argument overwrites existing values, so clients made afterwards and children started
  // afterwards use this server.
  setenv("PULSE_SERVER", Address().c_str(), 1);
  setenv("PULSE_RUNTIME_PATH", folder_.c_str(), 1);
}

bool Server::WaitForFile(const std::string& path, pid_t maker, const std::string& what) {
  // Polls every 10 ms for up to 10 s and gives up early once maker has exited (waitpid reaps it).
  // On failure every process started so far is killed.
  const double deadline = NowMs() + 10000;
  while (!std::filesystem::exists(path)) {
    if (waitpid(maker, nullptr, WNOHANG) == maker || NowMs() > deadline) {
      why_ = what + " did not start (see " + folder_ + "/server.log)";
      Kill();
      return false;
    }
    Sleep(10);
  }
  return true;
}

bool Server::Start() {
  if (sink_ == Sink::PipeWirePipe) return StartPipeWire();
  const std::string socket = Socket();
  // Removes an old socket, so that after Restart a stale file is not taken as readiness.
  std::filesystem::remove(socket);
  const std::string script = folder_ + "/server.pa";
  {
    // Only our own modules: one sink and one socket, nothing from the system's setup.
    std::ofstream pa(script);
    if (sink_ == Sink::Pipe)
      pa << "load-module module-pipe-sink sink_name=" << kSinkName << " file=" << folder_
         << "/sink.fifo use_system_clock_for_timing=yes format=s16le rate=" << Recording::kRate
         << " channels=" << kChannels << "\n";
    else
      pa << "load-module module-null-sink sink_name=" << kSinkName << " rate=" << Recording::kRate << "\n";
    if (sink_ == Sink::SuspendingNull) pa << "load-module module-suspend-on-idle timeout=5\n";
    pa << "set-default-sink " << kSinkName << "\n"
       << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket << "\n";
  }
  // -n skips the default script and -F loads ours. With --daemonize=no the spawned pid is the
  // server itself, and an exit idle time of -1 keeps it alive without clients.
  std::vector<std::string> args{"pulseaudio", "-n", "-F", script, "--daemonize=no", "--exit-idle-time=-1",
                                "--use-pid-file=no", "--system=no", "--realtime=no", "--high-priority=no",
                                "--log-target=file:" + folder_ + "/server.log"};
  if (debugLog_) args.push_back("--log-level=debug");
  // HOME and the runtime paths in the folder keep the server's state files there.
  daemon_ = Spawn(args, {{"HOME", folder_}, {"XDG_RUNTIME_DIR", folder_}, {"PULSE_RUNTIME_PATH", folder_}});
  if (daemon_ < 0) {
    why_ = "cannot start pulseaudio (is it installed?)";
    return false;
  }
  // The server is ready once its socket exists.
  return WaitForFile(socket, daemon_, "pulseaudio");
}

bool Server::StartPipeWire() {
  // A session bus of its own, which the session manager needs; files and sockets in
  // the folder; no configuration but the installed one.
  const std::map<std::string, std::string> env{{"HOME", folder_},
                                               {"XDG_RUNTIME_DIR", folder_},
                                               {"XDG_CONFIG_HOME", folder_ + "/config"},
                                               {"XDG_STATE_HOME", folder_ + "/state"},
                                               {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_ + "/bus"}};
  const std::string log = folder_ + "/server.log";
  // Each program starts in this order, and where a ready file is given it is awaited before the
  // next one starts. wireplumber gets no wait.
  const std::vector<std::pair<std::vector<std::string>, std::string>> steps{
      {{"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + folder_ + "/bus"}, folder_ + "/bus"},
      {{"pipewire"}, folder_ + "/pipewire-0"},
      {{"wireplumber"}, {}},
      {{"pipewire-pulse"}, Socket()}};
  for (const auto& [args, ready] : steps) {
    const pid_t pid = Spawn(args, env, log);
    if (pid < 0) {
      why_ = "cannot start " + args[0] + " (is it installed?)";
      Kill();
      return false;
    }
    // Only pipewire-pulse serves the socket and becomes daemon_. The others go into helpers_ in
    // start order, and Kill stops them in reverse.
    if (args[0] == "pipewire-pulse") daemon_ = pid;
    else helpers_.push_back(pid);
    if (args[0] == "pipewire") pipewire_ = pid;
    if (!ready.empty() && !WaitForFile(ready, pid, args[0])) return false;
  }
  // Both pactl commands run against the new server one after the other. A failed spawn or any
  // status other than a clean exit 0 kills everything.
  const std::map<std::string, std::string> client{{"PULSE_SERVER", Address()}};
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"pactl", "load-module", "module-pipe-sink", "sink_name=" + std::string(kSinkName),
                                 "file=" + folder_ + "/sink.fifo", "format=s16le",
                                 "rate=" + std::to_string(Recording::kRate), "channels=" + std::to_string(kChannels)},
        std::vector<std::string>{"pactl", "set-default-sink", kSinkName}}) {
    pid_t pid = Spawn(command, client, log);
    int status = -1;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || status != 0) {
      why_ = "the PipeWire server took no pipe sink (see " + log + ")";
      Kill();
      return false;
    }
  }
  return true;
}

bool Server::Restart() {
  Kill();
  {
    std::lock_guard guard(lock_);
    // Records a break at the current sample count, so that TimeOf does not carry the old server's
    // origin into the new server's samples.
    heard_.breaks.push_back(heard_.samples.size());
  }
  return Start();
}

void Server::Kill() {
  Stop(daemon_);
  // The session manager and the graph before the bus they talk on.
  for (auto helper = helpers_.rbegin(); helper != helpers_.rend(); ++helper) Stop(*helper);
  helpers_.clear();
  // pipewire_ is among the helpers just stopped; it is reset so that CpuMs skips it.
  pipewire_ = -1;
}

double Server::CpuMs() const {
  double ns = 0;
  for (const pid_t pid : {daemon_, pipewire_}) {
    if (pid <= 0) continue;
    std::error_code error;
    // The first field of each thread's schedstat is its time on the CPU in nanoseconds, so ns /
    // 1e6 gives ms. A process that is gone sets error, and the loop is empty.
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      std::ifstream stat(task.path() / "schedstat");
      double taskNs = 0;
      if (stat >> taskNs) ns += taskNs;
    }
  }
  return ns / 1e6;
}

int Server::Underruns() const {
  std::ifstream log(folder_ + "/server.log");
  int count = 0;
  for (std::string line; std::getline(log, line);) {
    // Only the debug log has these lines, so the count is 0 unless debugLog was set.
    if (line.find("Implicit underrun") != std::string::npos) ++count;
  }
  return count;
}

int Server::Streams() const {
  // wc -l counts the one line pactl prints per sink input. The result is -1 when popen or the
  // parse fails.
  const std::string command = "PULSE_SERVER=" + Address() + " pactl list short sink-inputs 2>/dev/null | wc -l";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return -1;
  int count = -1;
  if (std::fscanf(out, "%d", &count) != 1) count = -1;
  pclose(out);
  return count;
}

void Server::Listen() {
  // Named, so that a measurement of the process's own time can leave it out.
  pthread_setname_np(pthread_self(), kReaderName);
  for (;;) {
    pollfd fds[2] = {{fifo_, POLLIN, 0}, {wake_, POLLIN, 0}};
    // The loop ends when wake_ becomes readable or poll fails for a reason other than EINTR.
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    // Read under the lock, so that a frame is always either in the FIFO or in what was
    // heard (Rendered).
    std::lock_guard guard(lock_);
    std::vector<int16_t>& block = readBuffer_;
    // At most 16384 samples, which is 8192 frames per read.
    const ssize_t got = read(fifo_, block.data(), block.size() * sizeof(int16_t));
    if (got <= 0) continue;
    const double now = NowMs();
    const size_t frames = static_cast<size_t>(got) / (kChannels * sizeof(int16_t));
    std::vector<int16_t>& samples = heard_.samples;
    // The sink renders a block as it falls due; a read that follows another at once
    // holds the rest of that block, not a block of its own, and one far later than due
    // follows a while in which the sink rendered nothing.
    const size_t first = samples.size();
    // A block arriving more than 100 ms after the next sample was due starts a new break segment.
    if (!heard_.marks.empty() && now > heard_.TimeOf(first) + kBreakMs) heard_.breaks.push_back(first);
    // A read within 2 ms of the previous one continues that block and gets no mark. Otherwise the
    // origin is now minus the samples so far: first = 44100 read at 5000 ms gives 4000.
    if (now - lastRead_ > 2) heard_.marks.emplace_back(first, now - first * 1000.0 / Recording::kRate);
    lastRead_ = now;
    for (size_t f = 0; f < frames; ++f) samples.push_back(block[f * kChannels]);
    // The WAV file gets both channels of the block.
    if (wav_ >= 0 && write(wav_, block.data(), frames * kChannels * sizeof(int16_t)) > 0)
      wavBytes_ += static_cast<uint32_t>(frames * kChannels * sizeof(int16_t));
  }
}

void Server::StopListening() {
  if (reader_.joinable()) {
    const uint64_t one = 1;
    // Writing 1 makes wake_ readable and ends the poll. If the write fails, the thread is detached
    // rather than joined forever.
    if (write(wake_, &one, sizeof one) < 0) reader_.detach();
    if (reader_.joinable()) reader_.join();
  }
  std::lock_guard guard(lock_);
  if (wav_ >= 0) {
    // Rewrites the placeholder header with the final byte count.
    const std::string header = WavHeader(wavBytes_);
    if (pwrite(wav_, header.data(), header.size(), 0) < 0) std::perror("WAV header");
    close(wav_);
    wav_ = -1;
  }
  // Set to -1 after closing, so a second call closes nothing.
  for (int* fd : {&fifo_, &wake_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

Recording Server::Heard() const {
  std::lock_guard guard(lock_);
  // Returns a copy taken under the lock, so the caller gets a consistent snapshot while the reader
  // keeps appending.
  return heard_;
}

size_t Server::Rendered() const {
  std::lock_guard guard(lock_);
  int pending = 0;
  // FIONREAD gives the bytes still waiting in the FIFO; they become frames at 4 bytes each.
  if (fifo_ < 0 || ioctl(fifo_, FIONREAD, &pending) != 0) pending = 0;
  return heard_.samples.size() + static_cast<size_t>(pending) / (kChannels * sizeof(int16_t));
}

bool Server::WaitUntilHeard(size_t frames, int timeoutMs) const {
  const double until = NowMs() + timeoutMs;
  while (NowMs() < until) {
    {
      std::lock_guard guard(lock_);
      // Checks every 5 ms until the deadline.
      if (heard_.samples.size() >= frames) return true;
    }
    Sleep(5);
  }
  return false;
}

// kRate / 20 = 2205 frames, which is 50 ms of output.
bool Server::WaitUntilHearing(int timeoutMs) const { return WaitUntilHeard(Recording::kRate / 20, timeoutMs); }

bool Server::RecordTo(const std::string& wavFile) {
  if (fifo_ < 0) return false;
  std::lock_guard guard(lock_);
  // Opened under the lock, so Listen cannot write blocks before the header is in place.
  wav_ = open(wavFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (wav_ < 0) return false;
  const std::string header = WavHeader(0);
  return write(wav_, header.data(), header.size()) == static_cast<ssize_t>(header.size());
}

std::vector<size_t> FindMatches(const std::vector<int16_t>& recording, const std::vector<int16_t>& part,
                                double minScore) {
  std::vector<size_t> matches;
  const size_t n = part.size();
  if (n == 0 || recording.size() < n) return matches;
  double partEnergy = 0;
  for (int16_t s : part) partEnergy += double(s) * s;
  double windowEnergy = 0;
  for (size_t i = 0; i < n; ++i) windowEnergy += double(recording[i]) * recording[i];
  size_t lastHit = 0;
  bool haveHit = false;
  // Slides a window of n samples along the recording and scores the normalised cross-correlation
  // dot / sqrt(Ep * Ew), which lies in [-1, 1]. The cost is O(recording * n).
  for (size_t start = 0; start + n <= recording.size(); ++start) {
    if (start > 0) {
      // Updates the window energy incrementally by adding the entering sample and subtracting the
      // leaving one.
      windowEnergy += double(recording[start + n - 1]) * recording[start + n - 1] -
                      double(recording[start - 1]) * recording[start - 1];
    }
    // Skips windows with under a quarter of the part's energy, such as quiet stretches.
    if (windowEnergy < partEnergy * 0.25) continue;
    double dot = 0;
    for (size_t i = 0; i < n; ++i) dot += double(recording[start + i]) * part[i];
    const double score = dot / std::sqrt(partEnergy * windowEnergy);
    if (score < minScore) continue;
    // One match per playback: a later hit within the part's length belongs to it.
    if (haveHit && start - lastHit < n) {
      lastHit = start;
      continue;
    }
    matches.push_back(start);
    lastHit = start;
    haveHit = true;
  }
  return matches;
}

std::vector<double> FindOnsets(const Recording& heard, const std::vector<int16_t>& opening, double minScore) {
  std::vector<double> onsets;
  // Converts each match index to steady-clock ms through TimeOf.
  for (size_t start : FindMatches(heard.samples, opening, minScore)) onsets.push_back(heard.TimeOf(start));
  return onsets;
}

std::optional<double> LastSoundEnd(const Recording& heard, double fromMs, double toMs, int threshold) {
  const size_t from = heard.IndexAt(fromMs);
  // Scans backwards from IndexAt(toMs) - 1 down to IndexAt(fromMs). Writing i-- > from keeps the
  // unsigned index from wrapping.
  for (size_t i = heard.IndexAt(toMs); i-- > from;) {
    if (std::abs(heard.samples[i]) > threshold) return heard.TimeOf(i + 1);
  }
  return std::nullopt;
}

int Gaps(const std::vector<int16_t>& samples, size_t from, size_t to, double minMs) {
  const size_t minRun = static_cast<size_t>(minMs * Recording::kRate / 1000);
  to = std::min(to, samples.size());
  int gaps = 0;
  size_t run = 0;
  for (size_t i = from; i < to; ++i) {
    run = samples[i] == 0 ? run + 1 : 0;
    // A zero run is counted once, when it reaches minRun; minMs = 1 gives 44 samples.
    if (run == minRun) ++gaps;
  }
  return gaps;
}

std::vector<int16_t> Resampled(const int16_t* samples, size_t count, int rate) {
  std::vector<int16_t> out;
  // step is the number of source samples per output sample; rate 22050 gives 0.5, so each pair of
  // source samples also yields its midpoint.
  const double step = double(rate) / Recording::kRate;
  // Stops before the last sample so that i + 1 stays in range; fewer than 2 samples gives an empty
  // result.
  for (double pos = 0; pos + 1 < count; pos += step) {
    const size_t i = static_cast<size_t>(pos);
    const double f = pos - i;
    out.push_back(static_cast<int16_t>(std::lround(samples[i] * (1 - f) + samples[i + 1] * f)));
  }
  return out;
}

}  // namespace soundserver

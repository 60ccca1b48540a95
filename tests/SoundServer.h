// A private PulseAudio server for tests and benchmarks that listen to what a program
// plays. It runs in a folder of its own (so it meets no other server on the machine),
// is started and stopped by its process id, and plays to one sink:
// - a pipe sink clocked like a sound card, whose output is read from its FIFO as it is
//   rendered: what is read is what a listener would hear, and when;
// - or a null sink, which renders up to two seconds ahead while no stream plays, as a
//   sink without a clock of its own may;
// - or a null sink that the server suspends after 5 s without a playing stream, as a
//   desktop's own setup does with the sink it makes when there is no sound card;
// - or, for benchmarks, a PipeWire server in its place (Sink::PipeWirePipe).
// A recorder on a sink's monitor would change the sink's latency and hide what is
// measured, so there is none.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace soundserver {

// The steady clock in milliseconds.
double NowMs();

// The left channel of what the pipe sink rendered, with when each part was rendered.
struct Recording {
  static constexpr int kRate = 44100;
  std::vector<int16_t> samples;
  // Per read: the index of its first sample, and its arrival time minus the length of
  // everything before it (when sample 0 would have been heard).
  std::vector<std::pair<size_t, double>> marks;
  // The index of the first sample after each break in what the sink rendered: a restart
  // of the server, or a sink that stopped while no stream played.
  std::vector<size_t> breaks;

  // When sample i was heard: the sink renders each block as it falls due, so the
  // earliest arrival near i fixes the time (a late read only arrives later).
  double TimeOf(size_t i) const;
  // The index of the first sample heard at or after timeMs.
  size_t IndexAt(double timeMs) const;
};

// PipeWirePipe: a PipeWire server with its PulseAudio service and session manager (as
// Debian's GNOME desktop has) instead, playing to a pipe sink that PipeWire's graph
// clocks by its own timer; it renders only while a stream plays.
enum class Sink { Pipe, Null, SuspendingNull, PipeWirePipe };

// The name of the thread that reads the pipe sink's output.
inline constexpr const char* kReaderName = "sink-reader";

class Server {
 public:
  // Starts the server with its files in folder (a new temporary one when empty).
  // debugLog keeps the server's debug log, which notes every underrun of a stream.
  explicit Server(Sink sink, std::string folder = {}, bool debugLog = false);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool Ok() const { return daemon_ > 0; }
  const std::string& Why() const { return why_; }
  pid_t Pid() const { return daemon_; }
  // "unix:" and the socket's path, for PULSE_SERVER.
  std::string Address() const;
  // Points this process's clients (and the children it starts) at the server.
  void PointThisProcessHere() const;

  // Kills the server and starts a new one on the same socket: a restarted server.
  bool Restart();
  void Kill();

  // Processor time the server has used (with PipeWire: the graph and its PulseAudio
  // service), in ms; threads that have ended are left out.
  double CpuMs() const;
  // How often a stream ran dry, by PulseAudio's debug log.
  int Underruns() const;
  // Streams connected now, by pactl; -1 when it cannot tell.
  int Streams() const;

  // What the pipe sink has rendered so far.
  Recording Heard() const;
  // Frames the pipe sink has rendered so far, read or still in its FIFO: a frame among
  // them has been played, however late the reading.
  size_t Rendered() const;
  // Waits until `frames` frames of the pipe sink's output have been read; false when
  // they never are.
  bool WaitUntilHeard(size_t frames, int timeoutMs = 3000) const;
  // Waits until the pipe sink's output arrives; false when it never does.
  bool WaitUntilHearing(int timeoutMs = 3000) const;
  // Writes what the pipe sink renders from now on to a WAV file as well (16-bit stereo).
  bool RecordTo(const std::string& wavFile);

 private:
  bool Start();
  bool StartPipeWire();
  // "unix:"'s path.
  std::string Socket() const;
  // Waits until maker has made path; false (and why_) when it ends or takes too long.
  bool WaitForFile(const std::string& path, pid_t maker, const std::string& what);
  void Listen();
  void StopListening();

  Sink sink_;
  bool debugLog_;
  bool ownFolder_ = false;
  std::string folder_;
  std::string why_;
  pid_t daemon_ = -1;  // the process that serves the socket
  pid_t pipewire_ = -1;
  std::vector<pid_t> helpers_;  // PipeWire's: its bus, the graph, the session manager

  // The pipe sink's output, read on a thread of its own into a buffer the server owns:
  // a copy of this process made by fork has no such thread, and its leak check would
  // take a buffer only that thread knew for lost.
  std::vector<int16_t> readBuffer_ = std::vector<int16_t>(16384);
  int fifo_ = -1;
  int wake_ = -1;  // an event that ends the reading
  std::thread reader_;
  mutable std::mutex lock_;
  Recording heard_;
  double lastRead_ = 0;
  int wav_ = -1;
  uint32_t wavBytes_ = 0;
};

// This process's environment with env added, as "NAME=value" entries.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& env);
// Pointers to strings, ending with nullptr, as exec takes them.
std::vector<char*> Pointers(std::vector<std::string>& strings);
// Starts args (args[0] looked up in PATH) with env added to this process's environment,
// in a process group of its own; output to logFile when given, else nowhere. The child's
// id, or -1.
pid_t Spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
            const std::string& logFile = {});
// Asks pid to end (SIGTERM), forces it (SIGKILL) after graceMs, and reaps it.
void Stop(pid_t& pid, int graceMs = 3000);

// Where a part of a sound appears in samples: the indices where matches of part start
// (normalised correlation at least minScore), one per match.
std::vector<size_t> FindMatches(const std::vector<int16_t>& samples, const std::vector<int16_t>& part,
                                double minScore = 0.8);
// Where a sound's opening appears in a recording: the starts of matches of opening, in ms
// on the steady clock.
std::vector<double> FindOnsets(const Recording& heard, const std::vector<int16_t>& opening, double minScore = 0.8);
// The end of the last sound heard between fromMs and toMs: the time after the last
// sample louder than threshold.
std::optional<double> LastSoundEnd(const Recording& heard, double fromMs, double toMs, int threshold = 200);
// Breaks in a sound in samples[from, to): runs of at least minMs of digital silence,
// which a recording that never falls silent shows only where the stream ran dry.
int Gaps(const std::vector<int16_t>& samples, size_t from, size_t to, double minMs = 1.0);
// A mono 16-bit recording at rate as the sink renders it, by linear interpolation.
std::vector<int16_t> Resampled(const int16_t* samples, size_t count, int rate);

}  // namespace soundserver

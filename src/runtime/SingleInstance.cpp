#include "runtime/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "runtime/App.h"
#include "runtime/FileIo.h"
#include "runtime/Files.h"
#include "runtime/Form.h"
#include "runtime/MsgBox.h"
#include "runtime/RunLoop.h"

namespace rt {

namespace {

// How long a start asks a copy that holds the lock before it counts as another user's,
// and how often: a copy that took the lock at this moment listens a few system calls
// later.
constexpr auto kAskingTime = std::chrono::seconds(1);
constexpr auto kAskingStep = std::chrono::milliseconds(20);

bool FillAddress(sockaddr_un& address, const QByteArray& path) {
  if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) return false;
  address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  return true;
}

// Calls use with the address of the socket name in folder; false when there is none.
// A path too long for an address is reached through a descriptor of the folder
// ("/proc/self/fd/N/name"), so the socket stays in the folder only this user can enter.
bool WithAddress(const QString& folder, const QString& name, const std::function<bool(const sockaddr_un&)>& use) {
  if (folder.isEmpty() || name.isEmpty()) return false;
  sockaddr_un address;
  if (FillAddress(address, QFile::encodeName(folder + QLatin1Char('/') + name))) return use(address);
  const Descriptor dir(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return dir.Valid() &&
         FillAddress(address, "/proc/self/fd/" + QByteArray::number(dir.Get()) + '/' + QFile::encodeName(name)) &&
         use(address);
}

int StreamSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

// The sockets this process listens on, for the ends that destroy nothing.
QList<QByteArray>& ListeningSockets() {
  static QList<QByteArray> sockets;
  return sockets;
}

void RemoveListeningSockets() {
  for (const QByteArray& path : std::as_const(ListeningSockets())) ::unlink(path.constData());
  ListeningSockets().clear();
}

}  // namespace

SingleInstance::SingleInstance(const QString& programFolder, const QString& settingsFile,
                               const QString& runtimeFolder, QObject* parent)
    : QObject(parent), programFolder_(programFolder), settingsFile_(settingsFile), runtimeFolder_(runtimeFolder) {}

SingleInstance::~SingleInstance() {
  // The socket goes before the lock: once the lock is free it may be another copy's.
  if (server_ >= 0) {
    const QByteArray path = QFile::encodeName(runtimeFolder_ + QLatin1Char('/') + socketName_);
    ListeningSockets().removeOne(path);
    ::unlink(path.constData());
    ::close(server_);
  }
  if (lock_ >= 0) ::close(lock_);
}

InstanceClaim SingleInstance::Unlocked(InstanceClaim claim) {
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
  return claim;
}

InstanceClaim SingleInstance::Claim(std::function<void()> onFrontRequest) {
  // Not inherited by the programs the game starts (the browser): they would hold the
  // folder after the game has ended.
  lock_ = ::open(QFile::encodeName(programFolder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_ < 0) return InstanceClaim::kOnly;
  struct stat folder {};
  if (::fstat(lock_, &folder) == 0) {
    // The folder itself, not the path to it, names the copy: a link to it is the same game.
    socketName_ = QStringLiteral("%1-%2-%3.socket")
                      .arg(App().FileName)
                      .arg(static_cast<qulonglong>(folder.st_dev), 0, 16)
                      .arg(static_cast<qulonglong>(folder.st_ino), 0, 16);
  }
  if (!MayWriteFile(settingsFile_)) {
    // Nothing to guard, so no lock; the user's own running copy still comes to the front.
    Unlocked(InstanceClaim::kOnly);
    if (AskRunningCopy()) return InstanceClaim::kRaisedRunningCopy;
    Listen(std::move(onFrontRequest));
    return InstanceClaim::kOnly;
  }
  const auto deadline = std::chrono::steady_clock::now() + kAskingTime;
  for (;;) {
    // The kernel drops the lock with its holder, however that ends, and never before.
    if (::flock(lock_, LOCK_EX | LOCK_NB) == 0) {
      Listen(std::move(onFrontRequest));
      return InstanceClaim::kOnly;
    }
    if (errno != EWOULDBLOCK) return Unlocked(InstanceClaim::kOnly);
    if (AskRunningCopy()) return Unlocked(InstanceClaim::kRaisedRunningCopy);
    if (std::chrono::steady_clock::now() >= deadline) return Unlocked(InstanceClaim::kRunningElsewhere);
    std::this_thread::sleep_for(kAskingStep);
  }
}

// A connection is the whole request; it is taken on the GUI thread.
void SingleInstance::Listen(std::function<void()> onFrontRequest) {
  const int server = StreamSocket();
  if (server < 0) return;
  // No copy of this user answered there (or the lock is ours), so a socket left there
  // by a copy that was killed is stale.
  const bool listening = WithAddress(runtimeFolder_, socketName_, [server](const sockaddr_un& address) {
    ::unlink(address.sun_path);
    return ::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
           ::listen(server, SOMAXCONN) == 0;
  });
  if (!listening) {
    ::close(server);
    return;
  }
  server_ = server;
  // The list is made before the end action is asked for, so exit() destroys it only after
  // running the action.
  ListeningSockets().append(QFile::encodeName(runtimeFolder_ + QLatin1Char('/') + socketName_));
  AtProcessEnd(RemoveListeningSockets);
  auto* notifier = new QSocketNotifier(server_, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [this, onFrontRequest = std::move(onFrontRequest)] {
    bool asked = false;
    for (int client; (client = ::accept4(server_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; asked = true) ::close(client);
    if (asked && onFrontRequest) onFrontRequest();
  });
}

// The socket lives in the user's own runtime folder: only a copy of the same user is
// found there.
bool SingleInstance::AskRunningCopy() const {
  const Descriptor socket(StreamSocket());
  if (!socket.Valid()) return false;
  return WithAddress(runtimeFolder_, socketName_, [&socket](const sockaddr_un& address) {
    // A full queue means the running copy has requests waiting already.
    return ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
           errno == EAGAIN;
  });
}

namespace {

// Shows every visible window of the program again if minimised, in front of other
// programs' windows, the modal one (or else the last loaded) active.
void BringWindowsToFront() {
  QWidget* last = nullptr;
  for (Form* form : Form::LoadedForms()) {
    if (!form->isVisible()) continue;
    form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    form->raise();
    last = form;
  }
  QWidget* front = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : last;
  if (!front) return;
  front->raise();
  front->activateWindow();
}

}  // namespace

bool BecomeOnlyInstance(const QString& settingsFile) {
  const QString runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  auto* instance = new SingleInstance(AppPath(), settingsFile, runtimeFolder, QCoreApplication::instance());
  switch (instance->Claim([] { BringWindowsToFront(); })) {
    case InstanceClaim::kOnly:
      return true;
    case InstanceClaim::kRaisedRunningCopy:
      return false;
    case InstanceClaim::kRunningElsewhere:
      MsgBox(App().RunningElsewhereText, kOkOnly | kInformationSign);
      return false;
  }
  return false;
}

}  // namespace rt

#pragma once
// One running copy of the game per program folder, whoever starts it. Two copies would
// each keep their own settings state and the one that closes last would overwrite the
// other's play time, so a second start only brings the running copy to the front, or
// tells that the game runs already, and ends.
#include <QObject>
#include <QString>
#include <functional>

namespace rt {

// What a start finds.
enum class InstanceClaim {
  // No other copy of the program folder runs: this one goes on.
  kOnly,
  // A copy of the same user runs and has been asked to come to the front.
  kRaisedRunningCopy,
  // A copy runs that cannot be reached: another user's, or one without its socket.
  kRunningElsewhere,
};

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The lock is on the program folder itself, which every user who can start the
  // program can open, also where nobody may create a file in it; only a copy that may
  // write settingsFile takes it: one that cannot has nothing to guard and must not keep
  // out those who can. The socket through which a later start of the same user asks
  // for the front lives in runtimeFolder, a folder only this user can enter.
  SingleInstance(const QString& programFolder, const QString& settingsFile, const QString& runtimeFolder,
                 QObject* parent = nullptr);
  ~SingleInstance() override;

  // kOnly: this copy listens for later starts of the same user and calls
  // onFrontRequest on the GUI thread whenever one asks; it holds the program folder,
  // when it may write the settings, until it is destroyed or the process ends. The
  // socket is removed at every end that can still run code. A folder that cannot be
  // locked at all counts as no other copy: the game still starts.
  //
  // A copy that holds the lock but cannot be reached yet may be one that starts at this
  // very moment: it is asked again for about a second before it counts as another
  // user's.
  InstanceClaim Claim(std::function<void()> onFrontRequest);

 private:
  bool AskRunningCopy() const;
  void Listen(std::function<void()> onFrontRequest);
  // Lets the program folder go; returns claim.
  InstanceClaim Unlocked(InstanceClaim claim);

  QString programFolder_;
  QString settingsFile_;
  QString runtimeFolder_;
  QString socketName_;
  int lock_ = -1;
  int server_ = -1;
};

// For main(): claims the program's folder (AppPath) for the settings file; a front
// request raises the program's windows, and a copy that cannot be reached is told in a
// message box. False when the program must end at once.
bool BecomeOnlyInstance(const QString& settingsFile);

}  // namespace rt

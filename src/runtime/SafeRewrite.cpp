#include "runtime/SafeRewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "runtime/App.h"
#include "runtime/FileIo.h"
#include "runtime/Files.h"

namespace rt {

namespace {

qsizetype CommonPrefix(const QByteArray& a, const QByteArray& b) {
  const qsizetype n = std::min(a.size(), b.size());
  qsizetype i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

QByteArray Digest(QByteArrayView bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// The rollback copy: which file, where the change starts, a digest of the bytes before
// it, and the old and the new bytes from there on.
struct Rollback {
  dev_t device = 0;
  ino_t inode = 0;
  qsizetype from = 0;
  QByteArray prefixDigest;
  QByteArray oldTail;
  QByteArray newTail;

  // "quonk-tirrel rollback 1\n" for this program.
  static QByteArray Magic() { return QFile::encodeName(App().FileName) + " rollback 1\n"; }

  // The magic line, then "device inode from old-size new-size prefix-digest-in-hex", then
  // the old and the new bytes.
  QByteArray Serialized() const {
    return Magic() + QByteArray::number(qulonglong(device)) + ' ' + QByteArray::number(qulonglong(inode)) +
           ' ' + QByteArray::number(from) + ' ' + QByteArray::number(oldTail.size()) + ' ' +
           QByteArray::number(newTail.size()) + ' ' + prefixDigest.toHex() + '\n' + oldTail + newTail;
  }

  static std::optional<Rollback> Parse(const QByteArray& data) {
    const QByteArray magic = Magic();
    if (!data.startsWith(magic)) return std::nullopt;
    const qsizetype lineEnd = data.indexOf('\n', magic.size());
    if (lineEnd < 0) return std::nullopt;
    const QList<QByteArray> fields = data.mid(magic.size(), lineEnd - magic.size()).split(' ');
    if (fields.size() != 6) return std::nullopt;
    bool ok[5] = {};
    Rollback r;
    r.device = static_cast<dev_t>(fields[0].toULongLong(&ok[0]));
    r.inode = static_cast<ino_t>(fields[1].toULongLong(&ok[1]));
    r.from = fields[2].toLongLong(&ok[2]);
    const qsizetype oldSize = fields[3].toLongLong(&ok[3]);
    const qsizetype newSize = fields[4].toLongLong(&ok[4]);
    r.prefixDigest = QByteArray::fromHex(fields[5]);
    const qsizetype body = lineEnd + 1;
    if (std::find(std::begin(ok), std::end(ok), false) != std::end(ok) || r.from < 0 || oldSize < 0 || newSize < 0 ||
        data.size() - body != oldSize + newSize)
      return std::nullopt;
    r.oldTail = data.mid(body, oldSize);
    r.newTail = data.mid(body + oldSize);
    return r;
  }

  bool Finished(const QByteArray& file) const {
    return file.size() == from + newTail.size() && QByteArrayView(file).sliced(from) == newTail;
  }

  // The file is what the rewrite can have left: the bytes before the change as they
  // were, a length between the old and the new one, and every byte from the change on
  // either old or new.
  bool LeftTheFile(const QByteArray& file) const {
    const qsizetype oldEnd = from + oldTail.size();
    const qsizetype newEnd = from + newTail.size();
    if (file.size() < std::min(oldEnd, newEnd) || file.size() > std::max(oldEnd, newEnd)) return false;
    if (Digest(QByteArrayView(file).first(from)) != prefixDigest) return false;
    for (qsizetype i = from; i < file.size(); ++i) {
      const qsizetype k = i - from;
      const bool old = k < oldTail.size() && file[i] == oldTail[k];
      const bool fresh = k < newTail.size() && file[i] == newTail[k];
      if (!old && !fresh) return false;
    }
    return true;
  }

  // Writes the old bytes back and cuts the file to its old length.
  bool PutBack(int fd) const {
    return WriteAll(fd, oldTail.constData(), oldTail.size(), from) && ::ftruncate(fd, from + oldTail.size()) == 0 &&
           ::fdatasync(fd) == 0;
  }
};

// The user's state folder for this program.
QString StateFolder() {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  if (!base.startsWith(QLatin1Char('/'))) base = QDir::homePath() + QStringLiteral("/.local/state");
  return base + QLatin1Char('/') + App().FileName;
}

// The rollback copy of a file is named after the file's full path, which a file that is
// gone still has; empty when its folder is gone too.
QString RollbackPath(const QString& target) {
  const QString folder = QFileInfo(FolderOf(target)).canonicalFilePath();
  if (folder.isEmpty()) return {};
  const QString canonical = folder + QLatin1Char('/') + QFileInfo(target).fileName();
  return StateFolder() + QLatin1Char('/') + QString::fromLatin1(Digest(QFile::encodeName(canonical)).toHex().left(32)) +
         QStringLiteral(".rollback");
}

// Readable by the user alone, whatever the file's own permissions: it holds its bytes.
bool SaveRollback(const QString& path, const Rollback& rollback) {
  if (path.isEmpty() || !QDir().mkpath(FolderOf(path))) return false;
  return ReplaceAtomically(path, rollback.Serialized(), {0600, std::nullopt, true});
}

void RemoveRollback(const QString& path) { ::unlink(QFile::encodeName(path).constData()); }

void TellTorn(const QString& target) {
  std::fprintf(stderr, "%s: %s\n", QFile::encodeName(target).constData(), App().TornFileLine.toLocal8Bit().constData());
}

int OpenForRewrite(const QString& target) {
  return ::open(QFile::encodeName(target).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
}

// Puts the old contents back when the file is still as the cut-short rewrite left it.
// False when that could not be done now; the rollback copy is then kept.
bool RollBack(const QString& target, const QByteArray& saved) {
  const std::optional<Rollback> rollback = Rollback::Parse(saved);
  if (!rollback) return true;
  Descriptor file(OpenForRewrite(target));
  // A file that is gone has nothing left to put back.
  if (!file.Valid()) return errno == ENOENT;
  struct stat st {};
  if (::fstat(file.Get(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_dev != rollback->device || st.st_ino != rollback->inode) return true;
  const std::optional<QByteArray> current = ReadAll(file.Get());
  if (!current) return false;
  if (rollback->Finished(*current) || !rollback->LeftTheFile(*current)) return true;
  return rollback->PutBack(file.Get());
}

}  // namespace

bool RewriteInPlace(const QString& target, const QByteArray& bytes) {
  Descriptor file(OpenForRewrite(target));
  if (!file.Valid()) return false;
  struct stat st {};
  if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::optional<QByteArray> current = ReadAll(file.Get());
  if (!current) return false;
  if (*current == bytes) return true;
  // Step 1: the room, where the file system knows how to claim it.
  const qsizetype size = bytes.size();
  const qsizetype growth = size - current->size();
  if (growth > 0 && ::fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, current->size(), growth) != 0 &&
      errno != EOPNOTSUPP && errno != EINVAL)
    return false;
  // Step 2.
  const qsizetype from = CommonPrefix(*current, bytes);
  const Rollback rollback{st.st_dev, st.st_ino, from, Digest(QByteArrayView(*current).first(from)),
                          current->sliced(from), bytes.sliced(from)};
  const QString rollbackPath = RollbackPath(target);
  const bool guarded = SaveRollback(rollbackPath, rollback);
  // Step 3, undone at once when it fails.
  const bool written = WriteAll(file.Get(), bytes.constData() + from, size - from, from) &&
                       (growth >= 0 || ::ftruncate(file.Get(), size) == 0) && ::fdatasync(file.Get()) == 0;
  // Step 4.
  if (guarded && (written || rollback.PutBack(file.Get())))
    RemoveRollback(rollbackPath);
  else if (guarded)
    TellTorn(target);
  return written && file.Close();
}

bool RewriteLeftTorn(const QString& target) {
  const QString rollbackPath = RollbackPath(target);
  struct stat st {};
  return !rollbackPath.isEmpty() && ::lstat(QFile::encodeName(rollbackPath).constData(), &st) == 0;
}

bool RepairInterruptedWrites(const QString& path) {
  const QString target = LinkTarget(path);
  RemoveStaleTemporaries(target);
  const QString rollbackPath = RollbackPath(target);
  if (rollbackPath.isEmpty()) return true;
  // A rollback copy cut short was never used: the rewrite starts after it is complete.
  RemoveStaleTemporaries(rollbackPath);
  const std::optional<QByteArray> saved = ReadRegularFile(rollbackPath);
  if (!saved) return true;
  if (RollBack(target, *saved)) {
    RemoveRollback(rollbackPath);
    return true;
  }
  TellTorn(target);
  return false;
}

}  // namespace rt

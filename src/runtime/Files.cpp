#include "runtime/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <optional>

#include "runtime/FileIo.h"
#include "runtime/RuntimeError.h"
#include "runtime/SafeRewrite.h"
#include "runtime/Seams.h"

namespace rt {

namespace {

Seam<QString> appPathSeam;

QString ExecutableFolder() {
  // /proc/self/exe names the running program even when it was started through a link.
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  if (exe.isEmpty()) return QDir::currentPath();
  return QFileInfo(exe).absolutePath();
}

QString WithoutTrailingSlash(QString folder) {
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

// The entry of folder whose name equals name ignoring case; name itself when none does.
QString MatchEntry(const QString& folder, const QString& name) {
  if (QFileInfo::exists(folder + QLatin1Char('/') + name)) return name;
  const QStringList entries =
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
  }
  return name;
}

bool EndsWithSeparator(const QString& path) {
  return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
}

// Symbolic links followed in a row before a path counts as a loop.
constexpr int kMaxLinkHops = 40;
// The random part mkstemp puts into a temporary file's name.
constexpr int kTemporarySuffixLength = 6;

QString NameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// ".QT.Ini." followed by the random part: hidden, and named after the file it replaces.
QString TemporaryPrefix(const QString& target) {
  return QStringLiteral(".") + NameOf(target) + QStringLiteral(".");
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int writesRunning = 0;

class WriteRunning {
 public:
  WriteRunning() { ++writesRunning; }
  ~WriteRunning() { --writesRunning; }
  WriteRunning(const WriteRunning&) = delete;
  WriteRunning& operator=(const WriteRunning&) = delete;
};

// No write bit at all is the read-only attribute; root could write anyway.
bool ReadOnlyAttribute(const struct stat& st) { return (st.st_mode & 0222) == 0; }

// Syncs a folder's entries (a rename into it) to the disk.
void SyncFolder(const QString& folder) {
  const Descriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
}

bool IsTemporaryName(const QString& entry, const QString& prefix) {
  if (!entry.startsWith(prefix) || entry.size() != prefix.size() + kTemporarySuffixLength) return false;
  for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
    const QChar c = entry[i];
    if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
          (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
      return false;
  }
  return true;
}

}  // namespace

bool WriteAll(int fd, const char* data, qsizetype size, off_t offset) {
  qsizetype done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, static_cast<size_t>(size - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

std::optional<QByteArray> ReadAll(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  QByteArray data;
  data.resize(static_cast<qsizetype>(st.st_size));
  qsizetype done = 0;
  for (;;) {
    // A file that grew since fstat is read to its end.
    if (done == data.size()) data.resize(std::max<qsizetype>(4096, data.size() * 2));
    const ssize_t n = ::pread(fd, data.data() + done, static_cast<size_t>(data.size() - done), done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += n;
  }
  data.truncate(done);
  return data;
}

QString FolderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return QStringLiteral(".");
  return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// The bytes go straight to the file, unbuffered. Unless synced is asked for, nothing is
// synced to the disk: the guarantee needed is against a killed process, which the rename
// gives, and file systems order a rename over an existing file after its data on their
// own. A sync would cost a large file more than its save.
bool ReplaceAtomically(const QString& target, const QByteArray& bytes, const Replacement& how) {
  QByteArray temp = QFile::encodeName(FolderOf(target) + QLatin1Char('/') + TemporaryPrefix(target)) +
                    QByteArray(kTemporarySuffixLength, 'X');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  Descriptor file(fd);
  struct stat made {};
  bool ok = ::fchmod(fd, how.mode) == 0 && ::fstat(fd, &made) == 0;
  if (ok && how.group && made.st_gid != *how.group) ok = ::fchown(fd, static_cast<uid_t>(-1), *how.group) == 0;
  ok = ok && WriteAll(fd, bytes.constData(), bytes.size(), 0) && (!how.synced || ::fsync(fd) == 0);
  ok = file.Close() && ok;
  if (ok && ::rename(temp.constData(), QFile::encodeName(target).constData()) == 0) {
    if (how.synced) SyncFolder(FolderOf(target));
    return true;
  }
  ::unlink(temp.constData());
  return false;
}

void RemoveStaleTemporaries(const QString& target) {
  const QString folder = FolderOf(target);
  const QString prefix = TemporaryPrefix(target);
  const QStringList entries = QDir(folder).entryList({prefix + QLatin1Char('*')},
                                                     QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& entry : entries) {
    if (!IsTemporaryName(entry, prefix)) continue;
    const QByteArray name = QFile::encodeName(folder + QLatin1Char('/') + entry);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlink(name.constData());
  }
}

QString AppPath() {
  if (appPathSeam.Replaced()) return appPathSeam.Replacement();
  static const QString folder = ExecutableFolder();
  return folder;
}

void SetAppPath(const QString& folder) { appPathSeam.Set(WithoutTrailingSlash(folder)); }

QString ResolvePath(const QString& base, const QString& relative) {
  QString path = WithoutTrailingSlash(base);
  QString normalized = relative;
  normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QStringList parts = normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    if (part == QLatin1String(".")) continue;
    const QString entry = part == QLatin1String("..") ? part : MatchEntry(path, part);
    path = path == QLatin1String("/") ? path + entry : path + QLatin1Char('/') + entry;
  }
  // A folder written with a trailing separator keeps it, so that callers can append names.
  if (EndsWithSeparator(relative) && !parts.isEmpty()) path += QLatin1Char('/');
  return path;
}

QString AppFile(const QString& relative) { return ResolvePath(AppPath(), relative); }

int64_t FileLen(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || info.isDir()) Raise(ErrFileNotFound);
  return info.size();
}

FileKind KindOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FileKind::kMissing : FileKind::kOther;
  return S_ISREG(st.st_mode) ? FileKind::kRegular : FileKind::kOther;
}

std::optional<QByteArray> ReadRegularFile(const QString& path) {
  // Opening without blocking: a FIFO without a writer would hold the open for good.
  Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.Valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return ReadAll(file.Get());
}

QString LinkTarget(const QString& path) {
  QString current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    const QByteArray name = QFile::encodeName(current);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return current;
    QByteArray link(static_cast<qsizetype>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(name.constData(), link.data(), static_cast<size_t>(link.size()));
    if (n <= 0 || n >= link.size()) return current;
    link.truncate(n);
    const QString next = QFile::decodeName(link);
    current = next.startsWith(QLatin1Char('/')) ? next : FolderOf(current) + QLatin1Char('/') + next;
  }
  return current;
}

bool FileWriteRunning() { return writesRunning > 0; }

bool WriteFileContents(const QString& path, const QByteArray& bytes) {
  const WriteRunning running;
  const QString target = LinkTarget(path);
  struct stat st {};
  if (::lstat(QFile::encodeName(target).constData(), &st) != 0)
    return errno == ENOENT && ReplaceAtomically(target, bytes, {NewFileMode(), std::nullopt, false});
  if (!S_ISREG(st.st_mode) || ReadOnlyAttribute(st) || RewriteLeftTorn(target)) return false;
  // The replacement keeps the permissions and the group.
  const bool replaceable = st.st_nlink == 1 && st.st_uid == ::geteuid();
  if (replaceable && ReplaceAtomically(target, bytes, {mode_t(st.st_mode & 07777), st.st_gid, false})) return true;
  return RewriteInPlace(target, bytes);
}

bool MayWriteFile(const QString& path) {
  const QString target = LinkTarget(path);
  const QByteArray name = QFile::encodeName(target);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0)
    return errno == ENOENT &&
           ::faccessat(AT_FDCWD, QFile::encodeName(FolderOf(target)).constData(), W_OK | X_OK, AT_EACCESS) == 0;
  return S_ISREG(st.st_mode) && !ReadOnlyAttribute(st) &&
         ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0;
}

}  // namespace rt

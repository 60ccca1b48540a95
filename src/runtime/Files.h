#pragma once
// The program's folder and the files beside it. The game names its files with
// Windows-style relative paths ("\grafics\", "\sounds\speech\") and relies on names
// matching without regard to letter case ("setball" and "SetBall" are one file).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace rt {

// The folder of the running executable, without a trailing "/".
QString AppPath();
// Test seam (Seams.h): points the program at a folder of the test's own.
void SetAppPath(const QString& folder);

// Joins a path written with "\" or "/" separators to base ("\grafics\x.bmp" and
// "grafics/x.bmp" both work) and resolves every component that exists without
// regard to case. Components that do not exist keep the case given.
QString ResolvePath(const QString& base, const QString& relative);
// ResolvePath(AppPath(), relative).
QString AppFile(const QString& relative);

// A file's length in bytes; error 53 when it is missing.
int64_t FileLen(const QString& path);

// What a path names once symbolic links are followed.
enum class FileKind { kMissing, kRegular, kOther };
FileKind KindOf(const QString& path);

// The whole contents of a regular file (links followed). Nothing when the path names no
// regular file (missing, a folder, a FIFO, a device node) or it cannot be read; a FIFO
// or device never blocks the caller.
std::optional<QByteArray> ReadRegularFile(const QString& path);

// The file a path finally names: symbolic links are followed, link by link, to their
// target, which need not exist yet. A path that is no link comes back as it is. A link
// that belongs to neither the user nor root is not followed and comes back itself: in a
// folder others may write, it could have been put there to turn the game's writes onto
// another file of the user's.
QString LinkTarget(const QString& path);

// Replaces the whole contents of a file by bytes; a missing file is created. Links are
// followed as LinkTarget follows them, so the file they point to receives the bytes and
// a link stays a link.
//
// The new contents go into a temporary file beside the target, written unbuffered, and
// the temporary file is renamed over the target: a process killed at any moment leaves
// the old or the new file. Where that cannot keep the file what it is (the folder
// refuses new files, the file is shared through hard links, it belongs to another
// user) the file is rewritten in place instead, kill-safe as SafeRewrite.h tells.
//
// Returns false, and leaves the file as it was, when the target is no regular file (a
// link not followed included), has no write permission bit at all (the read-only
// attribute), holds an in-place rewrite that is not undone yet, or neither way works.
bool WriteFileContents(const QString& path, const QByteArray& bytes);

// Whether this user may write the file as WriteFileContents writes it: a regular file
// with write permission, or a missing one in a folder that takes new files.
bool MayWriteFile(const QString& path);

}  // namespace rt

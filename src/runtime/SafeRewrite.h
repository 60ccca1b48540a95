#pragma once
// Rewriting a file through its own inode so that a kill at any moment loses nothing.
// WriteFileContents (Files.h) comes here where it cannot replace the file by a new one:
// the folder refuses new files, the file is shared through hard links or belongs to
// another user. Every link, the owner and the permissions stay.
//
// The rewrite, step by step:
//   1. The file is read. Room for a larger size is claimed without changing the length:
//      a full disk refuses here, before any byte is lost, and a kill later leaves no
//      zeros at the end.
//   2. The rollback copy is written, synced to the disk and renamed into place in the
//      user's state folder ($XDG_STATE_HOME, or ~/.local/state, then
//      the program's file name), one per file, named by a digest of the file's full
//      path, readable by the user alone (mode 0600: it holds the file's bytes). It holds
//      the file's device and inode, the offset of the first byte that changes, a digest
//      of the bytes before it, and the old and the new bytes from there to the end.
//   3. The bytes from the first change on are written, the file is cut to its new length
//      when it shrinks, and the data is synced to the disk.
//   4. The rollback copy is removed.
//
// What a reader of the file sees after a kill:
//   - during steps 1 and 2: the old contents (a rollback copy cut short is a temporary
//     file that the next start removes);
//   - during step 3: the old bytes up to the first change; after it, a length between
//     the old and the new one, each byte old or new (torn until the next start);
//   - during step 4: the new contents.
//
// At the next start RepairInterruptedWrites puts the old bytes back, to the byte, only
// while the file is still what step 3 can leave: the same device and inode, the bytes
// before the change matching their digest, its length and every byte after the change
// fitting the old or the new contents, and not already the whole new contents (a
// rewrite that finished before the kill stays). Anything else means the file was
// written, replaced or completed since: it stays as it is and the rollback copy goes.
//
// A write error during step 3 (EIO, ENOSPC) puts the old bytes back at once. Where
// putting them back fails, now or at a start, the rollback copy stays, a line on stderr
// tells, and no write of that file is made until a later start has put them back:
// writing over a torn file would keep what it tore for good.
//
// Not covered: without a state folder that takes the rollback copy the rewrite goes
// ahead without one; another user who reads the file between the kill and the next
// start of the user who was killed reads it torn.
#include <QByteArray>
#include <QString>

namespace rt {

// Rewrites target, a regular file that is no link, to hold bytes, as described above.
// False when it could not; the file then holds what it held.
bool RewriteInPlace(const QString& target, const QByteArray& bytes);

// True while an in-place rewrite of target has left bytes that are not put back yet:
// target must not be written.
bool RewriteLeftTorn(const QString& target);

// Puts right what a WriteFileContents killed in the middle left behind for path (links
// followed as WriteFileContents follows them): the temporary files beside it go, and an
// in-place rewrite cut short is undone as described above. False when a cut-short
// rewrite could not be undone.
bool RepairInterruptedWrites(const QString& path);

}  // namespace rt

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct sqlite3;

namespace quorlan {

// PBKDF2 with HMAC-SHA1 (RFC 8018), length bytes of key, by nettle.
QByteArray Pbkdf2HmacSha1(QByteArrayView password, QByteArrayView salt, int rounds, int length);

// The key SQLCipher would make from the password for the file at
// filePath, made here instead, as SQLCipher's raw-key text (x'...'):
// SQLCipher's own key derivation calls the crypto library's interface at every
// round and takes about three times as long, the most of a start-up. Empty
// where SQLCipher has to make the key itself: an empty password, a file
// without a salt of its own (new, or plain SQLite) or SQLCipher other than
// SQLCipher 3, whose key is made differently. Read before the key is given.
QByteArray RawKeyFor(sqlite3* db, const QString& filePath, QByteArrayView password);

// Whether the file's second page decrypts with a key that RawKeyFor made:
// SQLCipher itself reads no page before the first one. CannotTell without
// such a key or without a second page.
enum class PageTest { Decrypts, DoesNotDecrypt, CannotTell };
PageTest SecondPageWith(const QString& filePath, QByteArrayView rawKey);

// The file's first 16 bytes (fewer for a shorter file, none for one that
// cannot be read): SQLCipher's salt, or a plain SQLite file's mark. Read
// through a QFile of its own, so that it serves on the thread that opens the
// file ahead of the window.
QByteArray FileHeader(const QString& filePath);

// Overwrites a secret held in memory (a password, a key, the bytes read
// from a file of passwords) in a way the compiler does not leave out, and
// empties it.
void Forget(QByteArray& secret);

} // namespace quorlan

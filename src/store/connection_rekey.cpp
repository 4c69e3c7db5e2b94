#include "store/connection.h"

#include "store/app_error.h"
#include "store/page_key.h"
#include "store/recordset.h"
#include "store/sqlite_handles.h"
#include "store/statements.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryFile>

#include <algorithm>
#include <functional>
#include <future>
#include <optional>

// SQLCipher's sqlite3_rekey answers SQLITE_OK whatever stops it and leaves
// the file as it was: another program's read transaction (its commit cannot
// take the exclusive lock) or write transaction (it cannot begin), a folder
// where its journal cannot be made, a disk without room for the journal, a
// damaged page. So each of these is looked for first, with the file held
// exclusively from then on, and the outcome is proven by fresh connections.

namespace quorlan {

namespace {

[[noreturn]] void Refuse(const QString& text, const QString& filePath)
{
    throw AppError(ErrorNumber::DatabaseFailure,
                   QStringLiteral("%1 (%2)").arg(text, QDir::toNativeSeparators(filePath)));
}

// SQLCipher's answer to reading the file's schema through a connection of
// its own, keyed with key.
int SchemaReadWith(const QString& filePath, const QByteArray& key, int busyTimeoutMs)
{
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(SqliteFileName(filePath).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const SqliteDatabase db(raw);
    if (rc == SQLITE_OK)
        rc = sqlite3_key(raw, key.constData(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    return sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

qint64 Number(const Variant& value)
{
    return value.kind() == Variant::Kind::Integer ? value.integer() : 0;
}

// Why a file of this size cannot be written beside the settings file:
// SQLCipher's code for it and the system's words. Gone again when this returns;
// on Linux it never has a name, so it leaves nothing behind even when the
// program is killed.
struct Shortfall {
    int code;
    QString words;
};

std::optional<Shortfall> NoRoomBeside(const QString& filePath, qint64 bytes)
{
    QTemporaryFile room(filePath + QStringLiteral(".rekey-XXXXXX"));
    if (!room.open())
        return Shortfall{SQLITE_READONLY, room.errorString()};
    const QByteArray zeros(64 * 1024, '\0');
    // A short write is the last one that fits: the next one says why.
    for (qint64 left = bytes; left > 0;) {
        const qint64 written = room.write(zeros.constData(), std::min<qint64>(left, zeros.size()));
        if (written <= 0 || !room.flush())
            return Shortfall{SQLITE_FULL, room.errorString()};
        left -= written;
    }
    return std::nullopt;
}

} // namespace

void Connection::Rekey(const QString& currentPassword, const QString& newPassword)
{
    int rc = SQLITE_OK;
    try {
        // Waits the busy time for other programs' transactions to end; from
        // here on nobody else reads or writes until the rekey is over.
        Run("BEGIN EXCLUSIVE");

        // Every page of the tables and indexes is read: a damaged one would
        // stop the rekey halfway.
        const auto check = Execute({"PRAGMA quick_check", {}});
        if (check->Eof() || check->CurrentValues().front() != Variant(QStringLiteral("ok")))
            Fail(SQLITE_CORRUPT, QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)));

        // SQLCipher's rollback journal beside the file holds every page with
        // its number and checksum, after a header of at most one sector.
        const qint64 pageSize = Number(Execute({"PRAGMA page_size", {}})->CurrentValues().front());
        const qint64 pages = Number(Execute({"PRAGMA page_count", {}})->CurrentValues().front());
        constexpr qint64 kLargestHeader = 4096;
        if (const auto shortfall = NoRoomBeside(filePath_, pages * (pageSize + 8) + kLargestHeader))
            Fail(shortfall->code, shortfall->words);

        QByteArray key = newPassword.toUtf8();
        rc = sqlite3_rekey(db_.get(), key.constData(), static_cast<int>(key.size()));
        Forget(key);
    } catch (const AppError&) {
        Close(); // and with it whatever was begun
        throw;
    }
    // The rekey commits its own work; a rekey stopped halfway is rolled back
    // here rather than committed. After a failed one the connection would
    // read with one key and write with the other, so it is closed either way.
    Close();
    if (rc != SQLITE_OK)
        Fail(rc);

    // Each read spends most of its time on SQLCipher's deliberately slow
    // key derivation, so the two run side by side.
    QByteArray fresh = newPassword.toUtf8();
    QByteArray current = currentPassword.toUtf8();
    auto readWithCurrent =
        std::async(std::launch::async, SchemaReadWith, filePath_, std::cref(current), busyTimeoutMs_);
    const int withNew = SchemaReadWith(filePath_, fresh, busyTimeoutMs_);
    const int withCurrent = readWithCurrent.get();
    Forget(fresh);
    Forget(current);
    if (withNew == SQLITE_OK && withCurrent == SQLITE_NOTADB)
        return;
    // With the file held, checked and given room, what is left to stop
    // SQLCipher is a page it reads that no check reads (one free of rows) or
    // the disk itself.
    if (withCurrent == SQLITE_OK)
        Refuse(QStringLiteral("The settings file's password was not changed: SQLCipher stopped and left the file as "
                              "it was, on the current password; try again, and if it fails again, a page that holds no "
                              "rows is damaged or the disk is failing: restore the file from its copy in a development "
                              "folder (see QUORLAN_DEVELOPMENT_FOLDERS) or from a backup"),
               filePath_);
    if (withNew == SQLITE_NOTADB && withCurrent == SQLITE_NOTADB)
        Fail(SQLITE_CORRUPT, QStringLiteral("after the change it opens with neither password"));
    const int unchecked = withNew != SQLITE_OK && withNew != SQLITE_NOTADB ? withNew : withCurrent;
    Fail(unchecked, QStringLiteral("whether the password was changed could not be checked: %1")
                        .arg(QString::fromUtf8(sqlite3_errstr(unchecked))));
}

} // namespace quorlan

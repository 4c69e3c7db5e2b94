#include "store/recordset.h"

#include "store/app_error.h"
#include "store/connection.h"
#include "store/sqlite_values.h"
#include "store/transaction.h"

#include <QStringList>

namespace quorlan {

namespace {

// Doubles inner quotes, so a"b becomes "a""b" and stays one identifier.
QString QuotedIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

[[noreturn]] void ThrowNoCurrentRecord()
{
    throw AppError(ErrorNumber::NoCurrentRecord,
                   QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                  "Requested operation requires a current record."));
}

} // namespace

// A Field keeps the recordset and a column number, not a row: after MoveNext the same Field reads
// the next row.
const Variant& Field::Value() const
{
    return recordset_.CurrentRow().values[column_];
}

void Field::SetValue(const Variant& value)
{
    recordset_.RequireWritable();
    auto& row = recordset_.CurrentRow();
    row.values[column_] = value;
    row.changed[column_] = true;
    // A New row stays New, otherwise WriteRow would try to UPDATE a row that was never inserted.
    if (row.status == Recordset::RowStatus::Unmodified)
        row.status = Recordset::RowStatus::Modified;
}

QString Field::Name() const
{
    return recordset_.columns_[column_];
}

// Everything is read into local variables first and the members are set at the end, so an
// exception on the way leaves the recordset closed and without rows. The cursor type and options
// have no effect.
void Recordset::Open(const SqlStatement& source, Connection& activeConnection, CursorTypeEnum, LockTypeEnum lockType,
                     int)
{
    if (open_)
        throw AppError(ErrorNumber::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));

    sqlite3_stmt* prepared = activeConnection.Prepared(source.sql);
    StatementUse use(prepared);
    if (const int rc = BindParameter(prepared, source.parameter); rc != SQLITE_OK)
        activeConnection.Fail(rc);

    std::vector<QString> columns;
    const int columnCount = sqlite3_column_count(prepared);
    columns.reserve(columnCount);
    // Stays -1 when no column is named Id, which makes the recordset read-only whatever the lock
    // type.
    int keyColumn = -1;
    for (int i = 0; i < columnCount; ++i) {
        columns.push_back(QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(prepared, i))));
        if (columns.back().compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0)
            keyColumn = i;
    }

    std::vector<Row> rows;
    for (;;) {
        const int rc = sqlite3_step(prepared);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            activeConnection.Fail(rc);
        Row row;
        row.values.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i)
            row.values.push_back(ColumnValue(prepared, i));
        row.changed.assign(columnCount, false);
        // Kept apart from the values, so that a row whose Id field is changed is still found by
        // the Id it was read with.
        if (keyColumn >= 0)
            row.key = row.values[keyColumn];
        rows.push_back(std::move(row));
    }

    connection_ = &activeConnection;
    baseTable_ = source.baseTable;
    lockType_ = lockType;
    columns_ = std::move(columns);
    keyColumn_ = keyColumn;
    rows_ = std::move(rows);
    // The first row, or with no rows the end already: Eof() is then true at once.
    position_ = 0;
    open_ = true;
}

// Changes not yet written by UpdateBatch are dropped with the rows.
void Recordset::Close()
{
    RequireOpen();
    // As a new recordset: the same object opens again on another statement.
    open_ = false;
    connection_ = nullptr;
    baseTable_ = nullptr;
    lockType_ = adLockReadOnly;
    columns_.clear();
    keyColumn_ = -1;
    rows_.clear();
    position_ = 0;
}

void Recordset::RequireOpen() const
{
    if (!open_)
        throw AppError(ErrorNumber::ObjectClosed,
                       QStringLiteral("Operation is not allowed when the object is closed."));
}

void Recordset::RequireWritable() const
{
    RequireOpen();
    if (lockType_ == adLockReadOnly || baseTable_ == nullptr || keyColumn_ < 0)
        throw AppError(ErrorNumber::DatabaseFailure,
                       QStringLiteral("Current Recordset does not support updating. "
                                      "This may be a limitation of the provider, or of the selected locktype."));
}

bool Recordset::Eof() const
{
    RequireOpen();
    return position_ >= static_cast<qsizetype>(rows_.size());
}

// An empty recordset is at both ends, so Bof() and Eof() are both true.
bool Recordset::Bof() const
{
    RequireOpen();
    return rows_.empty() || position_ < 0;
}

Recordset::Row& Recordset::CurrentRow()
{
    RequireOpen();
    if (position_ < 0 || position_ >= static_cast<qsizetype>(rows_.size()))
        ThrowNoCurrentRecord();
    return rows_[position_];
}

Field Recordset::Fields(QStringView name)
{
    RequireOpen();
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        if (QStringView(columns_[i]).compare(name, Qt::CaseInsensitive) == 0)
            return Field(*this, i);
    }
    throw AppError(
        ErrorNumber::ItemNotFound,
        QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

const std::vector<Variant>& Recordset::CurrentValues()
{
    return CurrentRow().values;
}

// With three rows, the move from position 2 to 3 succeeds and makes Eof() true; the next call
// throws.
void Recordset::MoveNext()
{
    if (Eof())
        ThrowNoCurrentRecord();
    ++position_;
}

// The new row goes to the end and becomes the current one. The database sees nothing of it until
// UpdateBatch.
void Recordset::AddNew()
{
    RequireWritable();
    Row row;
    row.values.assign(columns_.size(), Variant());
    row.changed.assign(columns_.size(), false);
    row.status = RowStatus::New;
    rows_.push_back(std::move(row));
    position_ = static_cast<qsizetype>(rows_.size()) - 1;
}

void Recordset::Update()
{
    // Changes stay pending until UpdateBatch; this only requires a row to end.
    CurrentRow();
}

void Recordset::UpdateBatch(AffectEnum)
{
    RequireWritable();
    // Inside the caller's transaction when there is one.
    Transaction batch(*connection_, Transaction::Scope::Nested);
    for (Row& row : rows_) {
        if (row.status != RowStatus::Unmodified)
            WriteRow(row);
    }
    // The marks are cleared only after the commit: if a write or the commit throws, the rows still
    // count as changed.
    batch.Commit();
    for (Row& row : rows_) {
        row.status = RowStatus::Unmodified;
        row.changed.assign(columns_.size(), false);
    }
}

void Recordset::Check(int resultCode) const
{
    if (resultCode != SQLITE_OK)
        connection_->Fail(resultCode);
}

void Recordset::WriteRow(Row& row)
{
    const QString table = QuotedIdentifier(QString::fromLatin1(baseTable_));
    std::vector<int> written;
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        if (row.changed[i])
            written.push_back(i);
    }

    QString sql;
    if (row.status == RowStatus::New) {
        QStringList names, markers;
        for (int i : written) {
            names << QuotedIdentifier(columns_[i]);
            markers << QStringLiteral("?%1").arg(markers.size() + 1);
        }
        sql = names.isEmpty()
                  ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), markers.join(u','));
    } else {
        if (written.empty())
            return;
        QStringList assignments;
        for (int i : written)
            assignments << QStringLiteral("%1 = ?%2").arg(QuotedIdentifier(columns_[i])).arg(assignments.size() + 1);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                  .arg(table, assignments.join(u','), QuotedIdentifier(columns_[keyColumn_]))
                  .arg(written.size() + 1);
    }

    sqlite3_stmt* statement = connection_->Prepared(sql.toStdString());
    StatementUse use(statement);
    int index = 1;
    for (int i : written)
        Check(BindValue(statement, index++, row.values[i]));
    if (row.status == RowStatus::Modified)
        Check(BindValue(statement, index, row.key));
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        connection_->Fail(rc);

    sqlite3* db = connection_->Handle();
    if (row.status == RowStatus::New) {
        row.key = Variant(static_cast<qint64>(sqlite3_last_insert_rowid(db)));
        row.values[keyColumn_] = row.key;
    } else if (sqlite3_changes(db) == 0) {
        // Another program removed the row since it was read.
        throw AppError(ErrorNumber::RowNotLocated,
                       QStringLiteral("Row cannot be located for updating. "
                                      "Some values may have been changed since it was last read."));
    }
}

} // namespace quorlan

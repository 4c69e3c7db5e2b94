#pragma once

#include "store/statements.h"
#include "store/variant.h"

#include <QString>
#include <QStringView>

#include <string>
#include <vector>

namespace quorlan {

class Connection;

enum CursorTypeEnum { adOpenDynamic = 2, adOpenStatic = 3 };
enum LockTypeEnum { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum CommandTypeEnum { adCmdUnspecified = -1, adCmdText = 1 };
enum AffectEnum { adAffectAll = 3 };

class Recordset;

// One field of a recordset's current row.
class Field {
public:
    Field(Recordset& recordset, int column) : recordset_(recordset), column_(column) {}
    const Variant& Value() const;
    void SetValue(const Variant& value);
    QString Name() const;

private:
    Recordset& recordset_;
    int column_;
};

// The rows a statement selected, held in memory; changes wait in the
// recordset until UpdateBatch writes them, all in one transaction.
class Recordset {
public:
    Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    int State() const { return open_ ? 1 : 0; }
    void Open(const SqlStatement& source, Connection& activeConnection, CursorTypeEnum cursorType,
              LockTypeEnum lockType, int options);
    void Close();

    // EOF is a macro of the C library, hence the spelling.
    bool Eof() const;
    bool Bof() const;

    // A field of the current row by its name, letter case ignored.
    Field Fields(QStringView name);
    // Every field of the current row, in the statement's column order.
    const std::vector<Variant>& CurrentValues();
    // On to the next row; past the last one Eof() is true.
    void MoveNext();

    void AddNew();
    void Update();
    void UpdateBatch(AffectEnum affectRecords = adAffectAll);
    LockTypeEnum LockType() const { return lockType_; }

private:
    friend class Field;
    enum class RowStatus { Unmodified, Modified, New };
    struct Row {
        std::vector<Variant> values;
        std::vector<bool> changed;
        RowStatus status = RowStatus::Unmodified;
        Variant key; // the key as read, for finding the row again
    };

    void RequireOpen() const;
    void RequireWritable() const;
    Row& CurrentRow();
    void WriteRow(Row& row);
    // A failed SQLCipher call of this recordset's connection is an AppError.
    void Check(int resultCode) const;

    bool open_ = false;
    Connection* connection_ = nullptr;
    const char* baseTable_ = nullptr;
    LockTypeEnum lockType_ = adLockReadOnly;
    std::vector<QString> columns_;
    int keyColumn_ = -1;
    std::vector<Row> rows_;
    qsizetype position_ = 0;
};

} // namespace quorlan

#pragma once

#include "apply_input.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <map>
#include <vector>

namespace quorlan {

class Connection;

// A row of Config as stored, its password in its stored form.
struct StoredRow {
    qint64 Id = 0;
    std::array<Variant, kRowTextFields.size()> Texts;
    Variant Password;
    Variant DefaultDb;
};

// Every row, in Id order.
std::vector<StoredRow> ReadStoredRows(Connection& connection);

// One field to write: its new value and, for the output, the old one.
struct FieldChange {
    const char* Field;
    Variant Value;
    Variant Old;
};

struct RowChange {
    enum class Kind { Add, Change, Remove };
    Kind kind;
    qint64 Id;
    std::vector<FieldChange> Fields; // an added row's every field; none for a removal
};

// What applying a rows file to the stored rows writes, in Id order, or why
// it must not: a refusal a line, each naming the row and the field.
struct ApplyPlan {
    std::vector<RowChange> Rows;
    QStringList Refusals;
};

struct ApplyRequest {
    const std::vector<InputRow>& Rows;
    const std::map<qint64, QString>& Passwords;
    QString RowsFileName; // for the refusals
    quint8 PasswordKey = 0;
    bool Prune = false;
};

ApplyPlan MakeApplyPlan(const std::vector<StoredRow>& stored, const ApplyRequest& request);

} // namespace quorlan

#pragma once

#include "store/config_text_fields.h"
#include "store/variant.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace quorlan {

// The text fields of a row, in the order of the table's columns and of the
// window's checks.
constexpr std::array<ConfigTextField, 5> kRowTextFields = {kCompanyNameField, kServerNameField, kDatabaseNameField,
                                                           kDatabaseTypeField, kUserNameField};

// One row of a rows file, as export writes it: the keys Id, the text
// fields and DefaultDb, each present. A text field holds a value as the
// table would (text, Null, a whole number), or nothing when the table never
// holds such a value (true or false, a fraction, an array, an object).
struct InputRow {
    qint64 Id = 0;
    std::array<std::optional<Variant>, kRowTextFields.size()> Texts;
    // DefaultDb as given (true and false as 1 and 0), for the one rule of
    // the flag to judge; nothing for a kind the table never holds.
    std::optional<Variant> DefaultDb;
};

// The rows of a rows file in their order; what is wrong with it goes into
// refusals, a line each, naming the row (its Id once that is known) and the key.
// The file is read as it comes: memory grows with the rows kept, and a text
// that is no JSON is refused at its first wrong byte.
std::vector<InputRow> ReadInputRows(const QString& path, QStringList& refusals);
// The same from a device, which name names.
std::vector<InputRow> ReadInputRows(QIODevice& device, const QString& name, QStringList& refusals);

// The passwords file ("-": standard input), a JSON object from Id to
// password, which must be its owner's alone. A password must survive
// scrambling and be one the window could store (at most as long as its box
// takes, no blank at either end). Passwords never appear in refusals.
std::map<qint64, QString> ReadPasswords(const QString& path, QStringList& refusals);
// The passwords of a device, whoever may read it.
std::map<qint64, QString> ReadPasswords(QIODevice& device, const QString& name, QStringList& refusals);

} // namespace quorlan

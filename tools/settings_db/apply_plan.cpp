#include "apply_plan.h"

#include "store/blank_trimming.h"
#include "store/connection.h"
#include "store/password_scrambling.h"
#include "store/settings_check.h"
#include "store/statements.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace quorlan {

namespace {

const char* const kPasswordField = "User_Password";
const char* const kDefaultField = "DefaultDb";

// An Id the window can work with: 0 is its mark of a row being entered,
// and its New shows the highest Id plus one, which must fit in 32 bits too.
constexpr qint64 kLowestId = 1;
constexpr qint64 kHighestId = std::numeric_limits<qint32>::max() - 1;

bool IsDefault(const Variant& stored)
{
    // The start-up check has refused a flag that reads as neither.
    return ReadDefaultFlag(stored).value_or(false);
}

// The text a box shows for a stored value.
QString ShownText(const Variant& stored)
{
    return stored.isNull() ? QString() : ToText(stored);
}

bool SameText(const std::optional<Variant>& given, const Variant& stored)
{
    if (!given)
        return false;
    if (*given == stored)
        return true;
    return given->kind() == Variant::Kind::Text && stored.kind() == Variant::Kind::Text
           && TrimBlanks(given->text()) == stored.text();
}

class Planner {
public:
    Planner(const std::vector<StoredRow>& stored, const ApplyRequest& request) : stored_(stored), request_(request) {}

    ApplyPlan Make()
    {
        for (const StoredRow& row : stored_) {
            if (!byId_.emplace(row.Id, &row).second)
                plan_.Refusals << QStringLiteral("Id %1: the settings file holds this Id more than once, and rows are "
                                                 "matched by Id")
                                      .arg(row.Id);
        }
        std::vector<qint64> marked;
        std::vector<bool> flags;
        flags.reserve(request_.Rows.size());
        for (const InputRow& row : request_.Rows) {
            listed_.insert(row.Id);
            // By the rule the check and the window read the flag by.
            const std::optional<bool> flag = row.DefaultDb ? ReadDefaultFlag(*row.DefaultDb) : std::nullopt;
            if (!flag)
                plan_.Refusals << QStringLiteral("Id %1: %2 %3")
                                      .arg(row.Id)
                                      .arg(QLatin1String(kDefaultField),
                                           row.DefaultDb ? NotAFlag(*row.DefaultDb)
                                                         : QStringLiteral("is neither true nor false"));
            flags.push_back(flag.value_or(false));
            if (flags.back())
                marked.push_back(row.Id);
        }
        for (const auto& [id, password] : request_.Passwords) {
            if (!listed_.contains(id))
                plan_.Refusals << QStringLiteral("Id %1: the passwords name a row that %2 does not list")
                                      .arg(id)
                                      .arg(request_.RowsFileName);
        }
        if (request_.Prune && request_.Rows.empty())
            plan_.Refusals << QStringLiteral("%1 lists no row: --prune would remove every row, and the file must "
                                             "keep at least one")
                                  .arg(request_.RowsFileName);

        for (size_t i = 0; i < request_.Rows.size(); ++i)
            PlanListed(request_.Rows[i], flags[i]);
        std::vector<qint64> keptDefaults;
        for (const StoredRow& row : stored_) {
            if (listed_.contains(row.Id))
                continue;
            if (request_.Prune) {
                plan_.Rows.push_back({RowChange::Kind::Remove, row.Id, {}});
            } else if (IsDefault(row.DefaultDb)) {
                // As a save of the marked row clears every other row's flag,
                // and the rows so cleared are not judged, as a save does not.
                if (marked.size() == 1)
                    plan_.Rows.push_back(
                        {RowChange::Kind::Change, row.Id, {{kDefaultField, Variant(0), row.DefaultDb}}});
                else
                    keptDefaults.push_back(row.Id);
            }
        }
        if (marked.size() > 1)
            RefuseDefaults(marked, QStringLiteral("is set on each"));
        else if (marked.empty() && keptDefaults.size() > 1)
            RefuseDefaults(keptDefaults,
                           QStringLiteral("stays set on each, as %1 lists none of them").arg(request_.RowsFileName));

        std::sort(plan_.Rows.begin(), plan_.Rows.end(),
                  [](const RowChange& a, const RowChange& b) { return a.Id < b.Id; });
        return std::move(plan_);
    }

private:
    void Refuse(qint64 id, const char* field, const QString& what)
    {
        plan_.Refusals << QStringLiteral("Id %1: %2 %3").arg(id).arg(QLatin1String(field), what);
    }

    void RefuseDefaults(std::vector<qint64> ids, const QString& what)
    {
        std::sort(ids.begin(), ids.end());
        QStringList named;
        for (const qint64 id : ids)
            named << QStringLiteral("Id %1").arg(id);
        plan_.Refusals << QStringLiteral("%1: %2 %3; at most one row may be the default")
                              .arg(named.join(QStringLiteral(", ")), QLatin1String(kDefaultField), what);
    }

    void PlanListed(const InputRow& row, bool isDefault)
    {
        const auto found = byId_.find(row.Id);
        const StoredRow* stored = found == byId_.end() ? nullptr : found->second;
        RowChange change{stored ? RowChange::Kind::Change : RowChange::Kind::Add, row.Id, {}};
        // Each text as the window's box would hold it for its check; nothing
        // where the value is refused already.
        std::array<std::optional<QString>, kRowTextFields.size()> shown;

        for (size_t f = 0; f < kRowTextFields.size(); ++f) {
            const ConfigTextField& field = kRowTextFields[f];
            const std::optional<Variant>& given = row.Texts[f];
            if (stored && SameText(given, stored->Texts[f])) {
                shown[f] = ShownText(stored->Texts[f]);
                continue;
            }
            if (!given || given->kind() != Variant::Kind::Text) {
                Refuse(row.Id, field.name, QStringLiteral("must be a text"));
                continue;
            }
            // Written trimmed, as the window writes a box.
            const QString written = TrimBlanks(given->text());
            shown[f] = given->text();
            if (field.longestInput > 0 && written.size() > field.longestInput)
                Refuse(row.Id, field.name,
                       QStringLiteral("is longer than the window's box takes (%1 characters, at most %2)")
                           .arg(written.size())
                           .arg(field.longestInput));
            change.Fields.push_back({field.name, Variant(written), stored ? stored->Texts[f] : Variant()});
        }

        const auto password = request_.Passwords.find(row.Id);
        if (password != request_.Passwords.end()) {
            // Compared in the stored form: the same password applied again writes nothing.
            const QString storedForm = EncodePassword(password->second, request_.PasswordKey);
            if (!stored || stored->Password != Variant(storedForm)) {
                // The window's check before a save asks for a password in an empty box.
                if (password->second.isEmpty())
                    Refuse(row.Id, kPasswordField,
                           QStringLiteral("is empty: a save in the window asks for a password"));
                change.Fields.push_back({kPasswordField, Variant(storedForm), Variant()});
            }
        } else if (!stored) {
            Refuse(row.Id, kPasswordField, QStringLiteral("is not given: a new row needs its password (--passwords)"));
        }

        // By what the flag means: 1 over a stored -1 is no change.
        if (!stored || isDefault != IsDefault(stored->DefaultDb))
            change.Fields.push_back(
                {kDefaultField, Variant(isDefault ? 1 : 0), stored ? stored->DefaultDb : Variant()});

        if (change.Fields.empty())
            return;
        // The rest of a save's checks, on the row as the window would show it:
        // FrmApplication::check_Save's tests of the boxes, by the same rules.
        if (row.Id < kLowestId || row.Id > kHighestId)
            Refuse(row.Id, "Id", QStringLiteral("must be from %1 to %2").arg(kLowestId).arg(kHighestId));
        for (size_t f = 0; f < kRowTextFields.size(); ++f) {
            const ConfigTextField& field = kRowTextFields[f];
            if (!shown[f])
                continue;
            if (!FillsField(field, *shown[f]))
                Refuse(row.Id, field.name,
                       field.blanksCount ? QStringLiteral("is empty")
                                         : QStringLiteral("is empty once blanks are trimmed"));
        }
        plan_.Rows.push_back(std::move(change));
    }

    const std::vector<StoredRow>& stored_;
    const ApplyRequest& request_;
    std::unordered_map<qint64, const StoredRow*> byId_;
    std::unordered_set<qint64> listed_;
    ApplyPlan plan_;
};

} // namespace

std::vector<StoredRow> ReadStoredRows(Connection& connection)
{
    std::vector<StoredRow> rows;
    // Room for them all at once: a vector grown as they come holds up to
    // twice as many for a moment, the most of a large dry run's memory.
    connection.ForEachRow(RowCountQuery(), [&rows](const std::vector<Variant>& values) {
        rows.reserve(static_cast<size_t>(values[0].integer()));
    });
    connection.ForEachRow(StoredRowsQuery(), [&rows](const std::vector<Variant>& values) {
        StoredRow row;
        // The start-up check has refused an Id that is not a whole number.
        row.Id = values[0].integer();
        for (size_t f = 0; f < kRowTextFields.size(); ++f)
            row.Texts[f] = values[1 + f];
        row.Password = values[6];
        row.DefaultDb = values[7];
        rows.push_back(std::move(row));
    });
    return rows;
}

ApplyPlan MakeApplyPlan(const std::vector<StoredRow>& stored, const ApplyRequest& request)
{
    return Planner(stored, request).Make();
}

} // namespace quorlan

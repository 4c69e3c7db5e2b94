#include "settings_db/sample_rows.h"

#include "store/app_error.h"
#include "store/connection.h"
#include "store/password_scrambling.h"
#include "store/recordset.h"
#include "store/statements.h"
#include "store/transaction.h"

#include <array>
#include <cstdint>

namespace quorlan {

namespace {

// Persian words written with Arabic yeh and keheh, as the suite's own data is.
constexpr std::array<const char16_t*, 10> kKinds = {
    u"بازرگاني", u"توليدي", u"صنعتي", u"خدماتي", u"پخش", u"مهندسي", u"ساختماني", u"کشاورزي", u"حمل و نقل", u"فني",
};
constexpr std::array<const char16_t*, 16> kNames = {
    u"البرز", u"دماوند", u"پارس", u"سپهر",  u"آريا", u"کوير", u"زاگرس", u"خليج فارس",
    u"مهر",   u"ايران",  u"سهند", u"تابان", u"نگين", u"کاوه", u"آفتاب", u"کيهان",
};
constexpr std::array<const char*, 6> kCities = {"tehran", "tabriz", "isfahan", "shiraz", "mashhad", "karaj"};
constexpr std::array<const char*, 8> kDatabases = {
    "Accounting", "Inventory", "Payroll", "Sales", "Treasury", "Mis", "Assets", "Purchase",
};
constexpr std::array<const char*, 6> kLogins = {"sa", "mis_user", "acc_admin", "report", "anbar", "hesabdar"};
constexpr char kPasswordLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// SplitMix64: fixed arithmetic, so every platform draws the same rows.
class SampleRandom {
public:
    explicit SampleRandom(qint64 index)
        : state_(0x51A7E5EEDULL ^ (static_cast<std::uint64_t>(index) * 0x9E3779B97F4A7C15ULL))
    {}

    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. bound must be positive: zero would divide by zero.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t state_;
};

template <typename Array>
auto Pick(SampleRandom& random, const Array& words)
{
    return words[random.Below(static_cast<int>(words.size()))];
}

QString Address(SampleRandom& random, const char* prefix)
{
    // Drawn in its own statement, so it always comes before the last number. That one runs from 1
    // to 254, leaving out 0 and 255: prefix 10.20 with draws 7 and 0 gives 10.20.7.1.
    const int third = random.Below(256);
    return QStringLiteral("%1.%2.%3").arg(QLatin1String(prefix)).arg(third).arg(1 + random.Below(254));
}

QString ServerName(SampleRandom& random)
{
    switch (random.Below(6)) {
    case 0: return QStringLiteral("localhost");
    // Padded to two digits: a draw of 4 gives sql05.example.local.
    case 1: return QStringLiteral("sql%1.example.local").arg(1 + random.Below(40), 2, 10, QLatin1Char('0'));
    case 2: return QStringLiteral("db-%1.corp.local").arg(QLatin1String(Pick(random, kCities)));
    case 3: return Address(random, "10.20");
    case 4: return Address(random, "192.168");
    default: return Address(random, "172.16");
    }
}

QString Password(SampleRandom& random)
{
    const int length = 8 + random.Below(7);
    QString password;
    password.reserve(length);
    // sizeof counts the closing zero of the letters, so one is taken off to keep it out of the
    // password.
    for (int i = 0; i < length; ++i)
        password += QLatin1Char(kPasswordLetters[random.Below(static_cast<int>(sizeof kPasswordLetters) - 1)]);
    return password;
}

bool HasDefaultRow(Connection& connection)
{
    // The first term matches the partial index Config_DefaultRows; Null is no default.
    const auto found =
        connection.Execute({"SELECT Id FROM Config WHERE DefaultDb IS NOT 0 AND DefaultDb IS NOT NULL LIMIT 1", {}});
    return !found->Eof();
}

// The values are bound by position, so their order in InsertSampleRows must follow this column
// list.
constexpr const char* kInsert =
    "INSERT INTO Config (Company_name, Server_Name, DataBase_Name, DataBase_Type, User_Name, User_Password, DefaultDb)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

} // namespace

SampleRow MakeSampleRow(qint64 index)
{
    SampleRandom random(index);
    SampleRow row;
    row.CompanyName = QStringLiteral("شرکت %1 %2 %3")
                          .arg(QString::fromUtf16(Pick(random, kKinds)), QString::fromUtf16(Pick(random, kNames)))
                          .arg(index + 1);
    row.ServerName = ServerName(random);
    row.DatabaseName =
        QStringLiteral("%1_%2").arg(QLatin1String(Pick(random, kDatabases))).arg(1395 + random.Below(10));
    row.UserName = QLatin1String(Pick(random, kLogins));
    if (random.Below(3) != 0)
        row.UserName += QString::number(1 + random.Below(99));
    row.Password = Password(random);
    return row;
}

void InsertSampleRows(Connection& connection, qint64 count, quint8 passwordKey,
                      const std::function<void(qint64 written)>& progress)
{
    if (count < 0 || count > kMostSampleRows)
        throw AppError(ErrorNumber::InvalidArgument,
                       QStringLiteral("The number of sample rows must be from 0 to %1.").arg(kMostSampleRows));
    const QString databaseType = QStringLiteral("SQL Server Authentication");

    // Begun before the look for a default row, so that the look and the inserts share one
    // transaction.
    Transaction transaction(connection);
    const bool markFirst = !HasDefaultRow(connection);
    for (qint64 index = 0; index < count; ++index) {
        const SampleRow row = MakeSampleRow(index);
        connection.RunWithValues(kInsert, {Variant(row.CompanyName), Variant(row.ServerName), Variant(row.DatabaseName),
                                           Variant(databaseType), Variant(row.UserName),
                                           Variant(EncodePassword(row.Password, passwordKey)),
                                           Variant(markFirst && index == 0 ? 1 : 0)});
        // Runs before the commit, and a last partial batch goes unreported: 25,000 rows give calls
        // at 10,000 and 20,000 only.
        if (progress && (index + 1) % 10'000 == 0)
            progress(index + 1);
    }
    transaction.Commit();
}

} // namespace quorlan

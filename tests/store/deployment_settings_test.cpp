/*
 * Sets environment variables, reads them through DeploymentSettings::FromEnvironment, and checks
 * that each value is either taken or refused with an AppError that names the variable. The fixture
 * clears the listed variables before a test and restores them afterwards, so the tests depend
 * neither on the caller's environment nor on each other. Tables of cases cover the busy timeout,
 * the key, the passwords and placeholder, and the development folders, while other tests pin the
 * defaults. The environment belongs to the whole process, so these tests must not run at the same
 * time on several threads.
 */
#include "store/deployment_settings.h"

#include "qt_print.h"
#include "store/app_error.h"
#include "support/named_case.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace quorlan {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

// The fixture and EveryListedVariableIsRead both walk this list, so a variable added to it is
// cleared and restored without further changes here.
constexpr auto kVariables = DeploymentSettings::kVariables;

// Starts every test with none of the variables set and puts back what the
// process had.
class DeploymentSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kVariables) {
            // qgetenv gives an empty array both for an unset variable and for an empty one, so
            // whether it was set is asked separately.
            saved_.push_back(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
            qunsetenv(name);
        }
    }
    void TearDown() override
    {
        // Relies on saved_ having the order of kVariables. A variable that was not set is removed
        // again, not left empty, because an empty value can be refused where an unset one means
        // the default.
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            if (saved_[i])
                qputenv(kVariables[i], *saved_[i]);
            else
                qunsetenv(kVariables[i]);
        }
    }

    // The value is UTF-8. On Windows it goes in as UTF-16, as a value set in
    // the system's settings does: qputenv would take its bytes in the ANSI
    // code page. Windows keeps no empty variable; setting one to nothing
    // removes it.
    static void Set(const char* name, const std::optional<QByteArray>& value)
    {
        // Nothing means unset, which is not the same as an empty value.
        if (!value) {
            qunsetenv(name);
            return;
        }
#ifdef _WIN32
        _wputenv_s(QString::fromLatin1(name).toStdWString().c_str(), QString::fromUtf8(*value).toStdWString().c_str());
#else
        qputenv(name, *value);
#endif
    }

    // One entry for each of kVariables, in that order; nothing for a variable that was not set.
    std::vector<std::optional<QByteArray>> saved_;
};

// The list the programs' help is held to is what is read: a malformed value
// of each variable in it is refused by that name.
TEST_F(DeploymentSettingsTest, EveryListedVariableIsRead)
{
    const struct {
        const char* name;
        const char* malformed;
    } cases[] = {{"QUORLAN_DB_PASSWORD", ""},
                 {"QUORLAN_PASSWORD_KEY", "256"},
                 {"QUORLAN_PASSWORD_PLACEHOLDER", "short"},
                 {"QUORLAN_DEVELOPMENT_FOLDERS", "relative/folder"},
                 {"QUORLAN_BUSY_TIMEOUT_MS", "-1"}};
    // With equal sizes and a row found for each listed name below, the table and the list must
    // match: a new variable without a malformed value here fails the test.
    ASSERT_EQ(std::size(cases), kVariables.size());
    for (const char* name : kVariables) {
        SCOPED_TRACE(name);
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const auto& row) { return qstrcmp(row.name, name) == 0; });
        ASSERT_NE(c, std::end(cases)) << "no malformed value for " << name;
        qputenv(name, c->malformed);
        std::optional<AppError> error;
        try {
            // The result is dropped, as only the exception matters here.
            DeploymentSettings::FromEnvironment();
        } catch (const AppError& e) {
            error = e;
        }
        // Removed before the assertions, so the next round has only its own variable set and the
        // error can come from no other.
        qunsetenv(name);
        ASSERT_TRUE(error.has_value());
        // The blank after the name makes it match as a whole word, not as the start of a longer
        // name.
        EXPECT_TRUE(error->description().startsWith(QStringLiteral("The setting %1 ").arg(QLatin1String(name))));
    }
}

TEST_F(DeploymentSettingsTest, DefaultsWhenNothingIsSet)
{
    const DeploymentSettings settings = DeploymentSettings::FromEnvironment();
    const DeploymentSettings defaults = DeploymentSettings::Defaults();
    EXPECT_EQ(settings.DatabasePassword.size(), 20);
    // Compared inside EXPECT_TRUE, so a failure does not print the passwords as EXPECT_EQ would.
    EXPECT_TRUE(settings.DatabasePassword == defaults.DatabasePassword);
    EXPECT_EQ(settings.PasswordKey, defaults.PasswordKey);
    EXPECT_EQ(settings.PasswordPlaceholder.size(), DeploymentSettings::kPlaceholderLength);
    EXPECT_EQ(settings.PasswordPlaceholder, defaults.PasswordPlaceholder);
    EXPECT_EQ(settings.BusyTimeoutMs, 5000);
}

struct BusyTimeoutCase : NamedCase {
    const char* value;
    int taken; // -1: refused
};

// The limit is 10 * 60 * 1000 = 600000, tested at the bound and one above it. Blanks around the
// number are accepted; a sign, a fraction or a unit is not.
const BusyTimeoutCase kBusyTimeouts[] = {
    {{"none"}, "0", 0},
    {{"200"}, "200", 200},
    {{"ten_minutes_between_blanks"}, " 600000 ", 600000},
    {{"over_ten_minutes"}, "600001", -1},
    {{"negative"}, "-1", -1},
    {{"fraction"}, "1.5", -1},
    {{"empty"}, "", -1},
    {{"with_a_unit"}, "5s", -1},
    {{"far_over_ten_minutes"}, "9999999", -1},
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BusyTimeout : public DeploymentSettingsTest, public testing::WithParamInterface<BusyTimeoutCase> {};

// How long a file in use is waited for: whole milliseconds, at most ten minutes.
TEST_P(BusyTimeout, IsWholeMillisecondsWithinBounds)
{
    const BusyTimeoutCase& c = GetParam();
    Set("QUORLAN_BUSY_TIMEOUT_MS", QByteArray(c.value));
    std::optional<AppError> error;
    // Stays -1 when FromEnvironment throws, so the one comparison below serves both outcomes:
    // "200" gives 200, while "600001" throws before the assignment and leaves the -1 its row
    // expects.
    int taken = -1;
    try {
        taken = DeploymentSettings::FromEnvironment().BusyTimeoutMs;
    } catch (const AppError& e) {
        error = e;
    }
    EXPECT_EQ(taken, c.taken);
    if (c.taken < 0) {
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->description().contains(QLatin1String("QUORLAN_BUSY_TIMEOUT_MS")));
    }
}

INSTANTIATE_TEST_SUITE_P(DeploymentSettings, BusyTimeout, testing::ValuesIn(kBusyTimeouts), CaseName());

struct EnvironmentCase : NamedCase {
    // Each is set independently; nothing leaves that variable unset.
    std::optional<QByteArray> databasePassword, key, placeholder;
    const char* rejected; // the variable named in the error; null when accepted
    std::optional<quint8> expectedKey = std::nullopt; // nothing: the default
};

const QByteArray kSecret = QByteArrayLiteral("Zq9-secret-\xD8\xB1\xD9\x85\xD8\xB2"); // with Arabic letters
// Twelve characters, 23 bytes of UTF-8.
const QByteArray kPersianPlaceholder =
    QStringLiteral("\u06A9\u0644\u0645\u0647 \u0639\u0628\u0648\u0631\u06CC\u06CC\u06CC").toUtf8();

// The variable left unset.
constexpr std::nullopt_t kUnset = std::nullopt;

// The key is a whole number from 0 to 255, in decimal or in hexadecimal after 0x or 0X, with no
// sign, inner blank or trailing letter: 0xFF passes and 0x100 is refused. Digits outside ASCII are
// refused too. The placeholder must have twelve characters, with 11 and 13 tried on either side.
// The last two rows put a valid password beside a bad value, to check that the error about one
// does not reveal the other.
const EnvironmentCase kEnvironmentCases[] = {
    {{"key_0"}, kUnset, "0", kUnset, nullptr, 0},
    {{"key_255"}, kUnset, "255", kUnset, nullptr, 255},
    {{"key_with_leading_zeros"}, kUnset, "007", kUnset, nullptr, 7},
    {{"key_hex_0xA7"}, kUnset, "0xA7", kUnset, nullptr, 0xA7},
    {{"key_hex_0XFF"}, kUnset, "0XFF", kUnset, nullptr, 0xFF},
    {{"key_hex_0x0"}, kUnset, "0x0", kUnset, nullptr, 0},
    {{"key_hex_0xff"}, kUnset, "0xff", kUnset, nullptr, 0xFF},
    {{"key_256"}, kUnset, "256", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"key_minus_1"}, kUnset, "-1", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"key_plus_5"}, kUnset, "+5", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"key_1_point_5"}, kUnset, "1.5", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"key_hex_0x100"}, kUnset, "0x100", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"key_hex_prefix_alone"}, kUnset, "0x", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"key_hex_0x1G"}, kUnset, "0x1G", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"key_hex_with_a_sign"}, kUnset, "0x+F", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"key_hex_with_a_blank"}, kUnset, "0x F", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"key_letters"}, kUnset, "abc", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"key_arabic_indic_digits"}, kUnset, "\xD9\xA2\xD9\xA5", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"key_empty"}, kUnset, "", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"database_password"}, kSecret, kUnset, kUnset, nullptr},
    {{"database_password_empty"}, "", kUnset, kUnset, "QUORLAN_DB_PASSWORD"},
    {{"placeholder_of_12"}, kUnset, kUnset, "123456789012", nullptr},
    {{"persian_placeholder_of_12"}, kUnset, kUnset, kPersianPlaceholder, nullptr},
    {{"placeholder_of_11"}, kUnset, kUnset, "12345678901", "QUORLAN_PASSWORD_PLACEHOLDER"},
    {{"placeholder_of_13"}, kUnset, kUnset, "1234567890123", "QUORLAN_PASSWORD_PLACEHOLDER"},
    {{"placeholder_empty"}, kUnset, kUnset, "", "QUORLAN_PASSWORD_PLACEHOLDER"},
    {{"bad_key_beside_a_password"}, kSecret, "abc", kUnset, "QUORLAN_PASSWORD_KEY"},
    {{"bad_placeholder_beside_a_password"}, kSecret, kUnset, "short", "QUORLAN_PASSWORD_PLACEHOLDER"},
};

class DeploymentEnvironment : public DeploymentSettingsTest, public testing::WithParamInterface<EnvironmentCase> {};

TEST_P(DeploymentEnvironment, IsTakenOrRefusedByName)
{
    const EnvironmentCase& c = GetParam();
    Set("QUORLAN_DB_PASSWORD", c.databasePassword);
    Set("QUORLAN_PASSWORD_KEY", c.key);
    Set("QUORLAN_PASSWORD_PLACEHOLDER", c.placeholder);

    std::optional<DeploymentSettings> settings;
    std::optional<AppError> error;
    try {
        // Assigned only when nothing was thrown, so exactly one of settings and error holds a
        // value afterwards.
        settings = DeploymentSettings::FromEnvironment();
    } catch (const AppError& e) {
        error = e;
    }

    if (!c.rejected) {
        ASSERT_TRUE(settings.has_value());
        // Rows without an expected key, such as database_password, must get the default one.
        EXPECT_EQ(settings->PasswordKey, c.expectedKey.value_or(DeploymentSettings::Defaults().PasswordKey));
        const QString expectedPassword = c.databasePassword ? QString::fromUtf8(*c.databasePassword)
                                                            : DeploymentSettings::Defaults().DatabasePassword;
        EXPECT_TRUE(settings->DatabasePassword == expectedPassword);
        if (c.placeholder) {
            // Compared as text: the Persian placeholder is 23 bytes long in the environment but
            // twelve characters once decoded.
            EXPECT_EQ(settings->PasswordPlaceholder, QString::fromUtf8(*c.placeholder));
        }
        return;
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->description().contains(QLatin1String(c.rejected)));
    // The empty password is left out because every string contains the empty string, so
    // database_password_empty would fail the check below whatever the error said.
    if (c.databasePassword && !c.databasePassword->isEmpty()) {
        EXPECT_FALSE(error->description().contains(QString::fromUtf8(*c.databasePassword)));
    }
}

INSTANTIATE_TEST_SUITE_P(DeploymentSettings, DeploymentEnvironment, testing::ValuesIn(kEnvironmentCases), CaseName());

struct FoldersCase : NamedCase {
    std::optional<QString> value;
    // An empty list differs from nothing: the value was accepted and names no folder.
    std::optional<QStringList> folders; // nothing: refused
};

// Built when the tests are listed: the folders are under the temporary folder.
std::vector<FoldersCase> DevelopmentFolderCases()
{
    // The platform's own separator for lists of paths, a colon on Unix and a semicolon on Windows,
    // where a colon follows the drive letter.
    const QString separator(QDir::listSeparator());
    const QString a = QDir::cleanPath(QDir::tempPath() + QStringLiteral("/a"));
    const QString b = QDir::cleanPath(QDir::tempPath() + QStringLiteral("/b c"));
    // In empty_entries_skipped the value splits into five entries, "", a, "", b and "", of which
    // two remain. One relative entry is enough to have the whole value refused, even beside an
    // absolute one.
    return {
        {{"unset"}, std::nullopt, DeploymentSettings::Defaults().DevelopmentFolders},
        {{"empty"}, QString(), QStringList{}},
        {{"one"}, a, QStringList{a}},
        {{"two_one_with_a_blank"}, a + separator + b, QStringList{a, b}},
        {{"empty_entries_skipped"}, separator + a + separator + separator + b + separator, QStringList{a, b}},
        // None, where no variable may be empty (Windows).
        {{"separator_alone"}, separator, QStringList{}},
        {{"relative"}, QStringLiteral("Data"), std::nullopt},
        {{"relative_beside_an_absolute"}, a + separator + QStringLiteral("./Data"), std::nullopt},
    };
}

class DevelopmentFolders : public DeploymentSettingsTest, public testing::WithParamInterface<FoldersCase> {};

TEST_P(DevelopmentFolders, AreAbsoluteFoldersOrNone)
{
    const FoldersCase& c = GetParam();
    // Converts only a value that is present, so unset stays apart from empty: the first gives the
    // default folders, the second none.
    Set("QUORLAN_DEVELOPMENT_FOLDERS", c.value ? std::optional<QByteArray>(c.value->toUtf8()) : std::nullopt);
    try {
        const DeploymentSettings settings = DeploymentSettings::FromEnvironment();
        // Each path checks the other's mistake: reaching this line with a row that expects a
        // refusal fails here, and a refusal of a good row fails in the handler.
        EXPECT_TRUE(c.folders.has_value()) << "accepted";
        EXPECT_EQ(settings.DevelopmentFolders, c.folders.value_or(QStringList{}));
    } catch (const AppError& error) {
        EXPECT_FALSE(c.folders.has_value()) << error.description().toStdString();
        EXPECT_TRUE(error.description().contains(QLatin1String("QUORLAN_DEVELOPMENT_FOLDERS")));
    }
}

INSTANTIATE_TEST_SUITE_P(DeploymentSettings, DevelopmentFolders, testing::ValuesIn(DevelopmentFolderCases()),
                         CaseName());

// Drive letters name folders on Windows alone; elsewhere "D:/..." would be a
// folder under wherever the program was started.
TEST_F(DeploymentSettingsTest, DevelopmentFoldersByDefaultOnlyOnWindows)
{
#ifdef Q_OS_WIN
    const QStringList expected = {QStringLiteral("D:/Projekta/Harnwick/Data"),
                                  QStringLiteral("D:/Projekta/TORVEX/Data"), QStringLiteral("D:/Projekta/Bin/Data")};
#else
    const QStringList expected;
#endif
    // The "unset" row above compares Defaults with itself in effect, so this is the test that pins
    // which folders the default list holds.
    EXPECT_EQ(DeploymentSettings::Defaults().DevelopmentFolders, expected);
}

} // namespace
} // namespace quorlan

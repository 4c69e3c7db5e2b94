/*
 * Checks how the deployment settings are read from environment variables: the defaults, the
 * accepted and refused forms of each value, and the list of development folders. Tables of cases
 * set the variables, call FromEnvironment and compare either the settings or the AppError it
 * throws. The environment is shared by the whole process, so the fixture clears the variables
 * before each test and restores them afterwards.
 */
#include "store/deployment_settings.h"

#include "qt_print.h"
#include "store/app_error.h"

#include <QDir>
#include <gtest/gtest.h>

#include <optional>

namespace quorlan {
namespace {

// SetUp and TearDown both walk this list, and a saved value belongs to the name at the same index.
// A variable left out would let the machine's own setting into the tests.
constexpr const char* kVariables[] = {"QUORLAN_DB_PASSWORD", "QUORLAN_PASSWORD_KEY", "QUORLAN_PASSWORD_PLACEHOLDER",
                                      "QUORLAN_DEVELOPMENT_FOLDERS"};

// Starts every test with none of the variables set and puts back what the
// process had.
class DeploymentSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kVariables) {
            // qgetenv gives an empty array both for an unset variable and for an empty one. The
            // two are kept apart because restoring an unset variable as empty would change its
            // meaning: unset gives the default, while an empty key or password is refused.
            saved_.push_back(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
            qunsetenv(name);
        }
    }
    void TearDown() override
    {
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            if (saved_[i])
                qputenv(kVariables[i], *saved_[i]);
            else
                qunsetenv(kVariables[i]);
        }
    }

    // Nothing removes the variable, while an empty array sets it to an empty value; the cases need
    // both.
    static void Set(const char* name, const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    // GoogleTest makes a new fixture object for each test, so this starts empty and gets one entry
    // for each variable.
    std::vector<std::optional<QByteArray>> saved_;
};

TEST_F(DeploymentSettingsTest, DefaultsWhenNothingIsSet)
{
    const DeploymentSettings settings = DeploymentSettings::FromEnvironment();
    const DeploymentSettings defaults = DeploymentSettings::Defaults();
    EXPECT_EQ(settings.DatabasePassword.size(), 20);
    // Compared inside EXPECT_TRUE so that a failure does not print the password, as EXPECT_EQ
    // would.
    EXPECT_TRUE(settings.DatabasePassword == defaults.DatabasePassword);
    EXPECT_EQ(settings.PasswordKey, defaults.PasswordKey);
    EXPECT_EQ(settings.PasswordPlaceholder.size(), DeploymentSettings::kPlaceholderLength);
    EXPECT_EQ(settings.PasswordPlaceholder, defaults.PasswordPlaceholder);
}

struct EnvironmentCase {
    const char* name;
    // Nothing leaves the variable unset for the case.
    std::optional<QByteArray> databasePassword, key, placeholder;
    const char* rejected;   // the variable named in the error; null when accepted
    std::optional<quint8> expectedKey = std::nullopt;   // nothing: the default
};

const QByteArray kSecret = QByteArrayLiteral("Zq9-secret-\xD8\xB1\xD9\x85\xD8\xB2");   // with Arabic letters
// Twelve characters, 23 bytes of UTF-8.
const QByteArray kPersianPlaceholder = QStringLiteral("\u06A9\u0644\u0645\u0647 \u0639\u0628\u0648\u0631\u06CC\u06CC\u06CC").toUtf8();

TEST_F(DeploymentSettingsTest, EnvironmentValues)
{
    const auto none = std::nullopt;
    // A key is decimal or hex after 0x or 0X, from 0 to 255: 0xA7 is 167 and accepted, while 0x100
    // is 256 and refused like its decimal form. A sign or blank after the prefix is refused too,
    // though common number parsers let them through. A placeholder is measured in characters and
    // not bytes, so the Persian one passes with 23 bytes while 11 or 13 ASCII letters fail.
    const EnvironmentCase cases[] = {
        {"key 0", none, "0", none, nullptr, 0},
        {"key 255", none, "255", none, nullptr, 255},
        {"key with leading zeros", none, "007", none, nullptr, 7},
        {"key 0xA7", none, "0xA7", none, nullptr, 0xA7},
        {"key 0XFF", none, "0XFF", none, nullptr, 0xFF},
        {"key 0x0", none, "0x0", none, nullptr, 0},
        {"key 0xff", none, "0xff", none, nullptr, 0xFF},
        {"key 256", none, "256", none, "QUORLAN_PASSWORD_KEY"},
        {"key -1", none, "-1", none, "QUORLAN_PASSWORD_KEY"},
        {"key +5", none, "+5", none, "QUORLAN_PASSWORD_KEY"},
        {"key 1.5", none, "1.5", none, "QUORLAN_PASSWORD_KEY"},
        {"key 0x100", none, "0x100", none, "QUORLAN_PASSWORD_KEY"},
        {"key 0x", none, "0x", none, "QUORLAN_PASSWORD_KEY"},
        {"key 0x1G", none, "0x1G", none, "QUORLAN_PASSWORD_KEY"},
        {"key 0x+F", none, "0x+F", none, "QUORLAN_PASSWORD_KEY"},
        {"key 0x F", none, "0x F", none, "QUORLAN_PASSWORD_KEY"},
        {"key abc", none, "abc", none, "QUORLAN_PASSWORD_KEY"},
        {"key Arabic-Indic digits", none, "\xD9\xA2\xD9\xA5", none, "QUORLAN_PASSWORD_KEY"},
        {"key empty", none, "", none, "QUORLAN_PASSWORD_KEY"},
        {"database password", kSecret, none, none, nullptr},
        {"database password empty", "", none, none, "QUORLAN_DB_PASSWORD"},
        {"placeholder of 12", none, none, "123456789012", nullptr},
        {"Persian placeholder of 12", none, none, kPersianPlaceholder, nullptr},
        {"placeholder of 11", none, none, "12345678901", "QUORLAN_PASSWORD_PLACEHOLDER"},
        {"placeholder of 13", none, none, "1234567890123", "QUORLAN_PASSWORD_PLACEHOLDER"},
        {"placeholder empty", none, none, "", "QUORLAN_PASSWORD_PLACEHOLDER"},
        {"bad key beside a password", kSecret, "abc", none, "QUORLAN_PASSWORD_KEY"},
        {"bad placeholder beside a password", kSecret, none, "short", "QUORLAN_PASSWORD_PLACEHOLDER"},
    };
    for (const EnvironmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All three are set or removed for each case, so nothing carries over from the case
        // before.
        Set("QUORLAN_DB_PASSWORD", c.databasePassword);
        Set("QUORLAN_PASSWORD_KEY", c.key);
        Set("QUORLAN_PASSWORD_PLACEHOLDER", c.placeholder);

        // Exactly one of the two is filled, depending on whether the call returned or threw.
        std::optional<DeploymentSettings> settings;
        std::optional<AppError> error;
        try {
            settings = DeploymentSettings::FromEnvironment();
        } catch (const AppError& e) {
            error = e;
        }

        if (!c.rejected) {
            EXPECT_TRUE(settings.has_value());
            // The loop goes on to the next case where an ASSERT would end the whole test; the
            // check also guards the accesses below.
            if (!settings)
                continue;
            // A case that names no key expects the default, so the password and placeholder cases
            // also show that the key stays untouched. An expected key of 0 is a value and not the
            // absence of one.
            EXPECT_EQ(settings->PasswordKey, c.expectedKey.value_or(DeploymentSettings::Defaults().PasswordKey));
            const QString expectedPassword =
                c.databasePassword ? QString::fromUtf8(*c.databasePassword) : DeploymentSettings::Defaults().DatabasePassword;
            EXPECT_TRUE(settings->DatabasePassword == expectedPassword);
            if (c.placeholder)
                EXPECT_EQ(settings->PasswordPlaceholder, QString::fromUtf8(*c.placeholder));
            continue;
        }
        EXPECT_TRUE(error.has_value());
        if (!error)
            continue;
        // The message has to name the variable at fault, so that whoever set it can find it.
        EXPECT_TRUE(error->description().contains(QLatin1String(c.rejected)));
        // An empty password is left out because every string contains the empty string and the
        // check would always fail.
        if (c.databasePassword && !c.databasePassword->isEmpty())
            EXPECT_FALSE(error->description().contains(QString::fromUtf8(*c.databasePassword)));
    }
}

TEST_F(DeploymentSettingsTest, DevelopmentFoldersAreAbsoluteFoldersOrNone)
{
    // A semicolon on Windows, where a colon belongs to the drive letter, and a colon elsewhere.
    const QString separator(QDir::listSeparator());
    // Cleaned so that the text equals what is expected back. The test does not create the folders,
    // so acceptance cannot depend on their being there.
    const QString a = QDir::cleanPath(QDir::tempPath() + QStringLiteral("/a"));
    const QString b = QDir::cleanPath(QDir::tempPath() + QStringLiteral("/b c"));
    const struct {
        const char* name;
        std::optional<QString> value;
        // Unset and empty differ: unset gives the defaults, empty gives no folders at all. One
        // relative entry refuses the whole list, even beside an absolute one.
        std::optional<QStringList> folders;   // nothing: refused
    } cases[] = {
        {"unset", std::nullopt, DeploymentSettings::Defaults().DevelopmentFolders},
        {"empty", QString(), QStringList{}},
        {"one", a, QStringList{a}},
        {"two, one with a blank", a + separator + b, QStringList{a, b}},
        {"empty entries skipped", separator + a + separator + separator + b + separator, QStringList{a, b}},
        {"relative", QStringLiteral("Data"), std::nullopt},
        {"relative beside an absolute", a + separator + QStringLiteral("./Data"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Set("QUORLAN_DEVELOPMENT_FOLDERS", c.value ? std::optional<QByteArray>(c.value->toUtf8()) : std::nullopt);
        try {
            const DeploymentSettings settings = DeploymentSettings::FromEnvironment();
            // Getting here means the value was accepted, which fails a case that expects refusal.
            // The fallback list below keeps the comparison from reading an absent value.
            EXPECT_TRUE(c.folders.has_value()) << "accepted";
            EXPECT_EQ(settings.DevelopmentFolders, c.folders.value_or(QStringList{}));
        } catch (const AppError& error) {
            EXPECT_FALSE(c.folders.has_value()) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(QLatin1String("QUORLAN_DEVELOPMENT_FOLDERS")));
        }
    }
}

// Drive letters name folders on Windows alone; elsewhere "D:/..." would be a
// folder under wherever the program was started.
TEST_F(DeploymentSettingsTest, DevelopmentFoldersByDefaultOnlyOnWindows)
{
#ifdef Q_OS_WIN
    // Lists compare entry by entry, so the order of the folders is checked as well.
    const QStringList expected = {QStringLiteral("D:/Projekta/Harnwick/Data"), QStringLiteral("D:/Projekta/TORVEX/Data"),
                                  QStringLiteral("D:/Projekta/Bin/Data")};
#else
    const QStringList expected;
#endif
    EXPECT_EQ(DeploymentSettings::Defaults().DevelopmentFolders, expected);
}

} // namespace
} // namespace quorlan

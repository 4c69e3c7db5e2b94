// The window's start-up on a settings file its user may not reach: the
// report says why in the window's Persian, with the path isolated left to
// right and the administrator's commands as they are typed. The files are
// an ordinary user's, whoever runs the tests; as root, the window is started
// in a child run as that user.

#include "forms/frm_application_texts.h"
#include "qt_print.h"
#include "store/settings_file.h"
#include "support/named_case.h"
#include "support/ordinary_user.h"
#include "support/window_harness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <grp.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace quorlan::test_support {
namespace {

enum class Reach { Missing, ReadOnly, NotReadable, FolderNotEntered, OutsideTheFoldersGroup, OutsideTheFilesGroup };

struct UnreachedCase : NamedCase {
    Reach reach;
    // Run as this account instead, where the report names the user.
    const char* account = nullptr;
};

const UnreachedCase kUnreached[] = {
    {{"missing_file"}, Reach::Missing},
    {{"read_only_file"}, Reach::ReadOnly},
    {{"file_without_read_permission"}, Reach::NotReadable},
    {{"folder_that_cannot_be_entered"}, Reach::FolderNotEntered},
    {{"outside_the_settings_folders_group"}, Reach::OutsideTheFoldersGroup},
    {{"outside_the_settings_folders_group_an_account"}, Reach::OutsideTheFoldersGroup, "nobody"},
    {{"outside_the_settings_files_group"}, Reach::OutsideTheFilesGroup},
};

bool OutsideAGroup(Reach reach)
{
    return reach == Reach::OutsideTheFoldersGroup || reach == Reach::OutsideTheFilesGroup;
}

QString Isolated(const QString& text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

constexpr auto kOwnerAlone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kEveryoneReads = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

class WindowUnreachedFile : public testing::TestWithParam<UnreachedCase>, public WindowHarness {
protected:
    static QString Programs(const QString& scene) { return scene + QStringLiteral("/programs"); }

    // The program folder with its Data and a settings file, as the case has
    // them for the user.
    void Prepare(const QString& scene, const OrdinaryUser& user)
    {
        const QString data = Programs(scene) + QStringLiteral("/Data");
        ASSERT_TRUE(QDir().mkpath(data));
        const QString file = SettingsFilePath(Programs(scene));
        CreateSettingsDatabase(file, settings.DatabasePassword);
        const auto give = [&](QFileDevice::Permissions fileMode, QFileDevice::Permissions folderMode) {
            ASSERT_TRUE(user.Own(data));
            ASSERT_TRUE(user.Own(file));
            ASSERT_TRUE(QFile::setPermissions(file, fileMode));
            ASSERT_TRUE(QFile::setPermissions(data, folderMode));
        };
        switch (GetParam().reach) {
        case Reach::Missing: ASSERT_TRUE(QFile::remove(file)); return;
        case Reach::ReadOnly: give(kEveryoneReads, kOwnerAlone); return;
        case Reach::NotReadable: give(QFileDevice::WriteOwner, kOwnerAlone); return;
        case Reach::FolderNotEntered:
            give(QFileDevice::ReadOwner | QFileDevice::WriteOwner, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return;
        case Reach::OutsideTheFoldersGroup:
        case Reach::OutsideTheFilesGroup: {
            // As the package's postinst makes the folder: a system group's,
            // here one every Debian system has and the user is not in; or
            // the folder open to all and the file the group's.
            const group* users = getgrnam("users");
            ASSERT_NE(users, nullptr) << "no group 'users' to give the settings folder to";
            for (const QString& path : {data, file})
                ASSERT_EQ(chown(QFile::encodeName(path).constData(), static_cast<uid_t>(-1), users->gr_gid), 0);
            ASSERT_EQ(chmod(QFile::encodeName(data).constData(),
                            GetParam().reach == Reach::OutsideTheFoldersGroup ? 02770 : 0755),
                      0);
            ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0660), 0);
            return;
        }
        }
    }

    // What the box must say below the standard report's first line.
    static QString Expected(const UnreachedCase& c, const QString& file)
    {
        const QString folder = QDir::toNativeSeparators(QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath());
        const QString group = RefusingGroup(c.reach, file);
        // The test's user has no account: the command names USER.
        const QString user = c.account ? QLatin1String(c.account) : QStringLiteral("USER");
        const QString who =
            c.account ? QStringLiteral("%1 (%2)").arg(texts::kThisUser, Isolated(user)) : texts::kThisUser;
        const QString commands = u'\n' + texts::kAddToTheGroup + QStringLiteral("\nadduser %1 %2\n").arg(user, group)
                                 + texts::kOrWith + QStringLiteral("\nusermod -aG %1 %2").arg(group, user);
        QString says;
        switch (c.reach) {
        case Reach::Missing:
            says = texts::kFileMissing + QStringLiteral("\nquorlan-settings-db create \"%1\"").arg(file);
            break;
        case Reach::ReadOnly: says = texts::kFileReadOnly; break;
        case Reach::NotReadable: says = texts::kFileNotReadable; break;
        case Reach::FolderNotEntered: says = texts::kFolderNotEntered.arg(Isolated(folder)); break;
        case Reach::OutsideTheFoldersGroup:
            says = texts::kFolderOfAGroup.arg(Isolated(folder), group, who) + commands;
            break;
        case Reach::OutsideTheFilesGroup: says = texts::kFileOfAGroup.arg(group, who) + commands; break;
        }
        return QStringLiteral("Run-time error '-2147467259':\n\n") + says + QStringLiteral("\n\n")
               + texts::kSettingsFileIs + Isolated(file);
    }

    // The group of the folder or the file that refuses the user.
    static QString RefusingGroup(Reach reach, const QString& file)
    {
        return reach == Reach::OutsideTheFilesGroup ? QFileInfo(file).group()
                                                    : QFileInfo(QFileInfo(file).absolutePath()).group();
    }

    // Starts the window on the scene's program folder as this process's
    // user and reads its report.
    void ExpectToldInPersian(const QString& scene)
    {
        programFolder = Programs(scene);
        databasePath = SettingsFilePath(programFolder);
        const QString file = QDir::toNativeSeparators(QFileInfo(databasePath).absoluteFilePath());
        Start();
        ASSERT_EQ(boxes.shown.size(), 1u);
        const ShownMessageBox& box = boxes.shown.front();
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_EQ(box.text, Expected(GetParam(), file));
        EXPECT_EQ(process.exitCodes, std::vector<int>{1});
        // Persian but for the standard report's first line, what is isolated
        // and the commands: nothing of the tools' English is left.
        QString rest = box.text.section(u'\n', 2);
        rest.remove(QRegularExpression(QStringLiteral("\u2066[^\u2069]*\u2069")));
        rest.remove(QRegularExpression(QStringLiteral("^(adduser|usermod|quorlan-settings-db) .*$"),
                                       QRegularExpression::MultilineOption));
        if (OutsideAGroup(GetParam().reach))
            rest.remove(RefusingGroup(GetParam().reach, file));
        EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << rest.toStdString();
        // The window never makes the file it did not find.
        if (GetParam().reach == Reach::Missing) {
            EXPECT_FALSE(QFileInfo::exists(databasePath));
        }
    }
};

TEST_P(WindowUnreachedFile, SaysWhyInPersianWithThePathAndTheCommandsAsTyped)
{
    const UnreachedCase& c = GetParam();
    if (const auto given = SceneGivenByParent()) {
        ExpectToldInPersian(*given);
        return;
    }
    if ((OutsideAGroup(c.reach) || c.account) && !OrdinaryUser::TestsRunAsRoot())
        GTEST_SKIP() << "giving the settings folder to a group this user is not in needs root";
    if (c.account) {
        ASSERT_NE(getpwnam(c.account), nullptr) << "no account " << c.account;
    }
    SharedFolder scene;
    ASSERT_TRUE(scene.isValid());
    std::optional<OrdinaryUser> user;
    if (c.account)
        user.emplace(c.account);
    else
        user.emplace();
    Prepare(scene.path(), *user);
    if (HasFatalFailure())
        return;
    if (c.reach != Reach::Missing && OrdinaryUser::TestsRunAsRoot())
        EXPECT_TRUE(user->PassesCurrentTest(scene.path()));
    else
        ExpectToldInPersian(scene.path());
}

INSTANTIATE_TEST_SUITE_P(Window, WindowUnreachedFile, testing::ValuesIn(kUnreached), CaseName());

} // namespace
} // namespace quorlan::test_support

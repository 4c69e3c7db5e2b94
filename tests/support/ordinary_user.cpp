#include "support/ordinary_user.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlan::test_support {
namespace {

constexpr char kSceneVariable[] = "QUORLAN_ORDINARY_USER_SCENE";

// Above the accounts of a usual system and within the 16-bit id range that
// a container's id map may be limited to; never one that names an account
// or a group.
uid_t UnusedIdForThisProcess()
{
    constexpr uid_t kFirst = 50000;
    constexpr uid_t kCount = 10000;
    // Process 12345 starts at offset 2345 and tries id 52345 first. The search wraps from 59999 to
    // 50000.
    const auto start = static_cast<uid_t>(getpid()) % kCount;
    for (uid_t step = 0; step < kCount; ++step) {
        const uid_t id = kFirst + (start + step) % kCount;
        if (!getpwuid(id) && !getgrgid(id))
            return id;
    }
    return kFirst + start;
}

constexpr QFileDevice::Permissions kEveryoneEnters =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// Whatever a test made unreachable, its owner (or root) may remove again.
void OpenUpForRemoval(const QString& folder)
{
    // The modes are restored before the listing, because a folder without read and execute rights
    // cannot be listed by its ordinary owner, nor emptied without write rights.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Symbolic links are left out, so that the recursion never changes modes outside the folder.
    const QFileInfoList folders =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& inner : folders)
        OpenUpForRemoval(inner.filePath());
}

QString Setpriv()
{
    return QStandardPaths::findExecutable(QStringLiteral("setpriv"));
}

} // namespace

OrdinaryUser::OrdinaryUser()
    : uid_(TestsRunAsRoot() ? UnusedIdForThisProcess() : getuid()), gid_(TestsRunAsRoot() ? uid_ : getgid())
{}

OrdinaryUser::OrdinaryUser(const char* account) : OrdinaryUser()
{
    // A name with no account leaves the unused ids from the delegated constructor in place.
    if (const passwd* named = TestsRunAsRoot() ? getpwnam(account) : nullptr) {
        uid_ = named->pw_uid;
        gid_ = named->pw_gid;
    }
}

bool OrdinaryUser::TestsRunAsRoot()
{
    return geteuid() == 0;
}

testing::AssertionResult OrdinaryUser::Own(const QString& path) const
{
    if (!TestsRunAsRoot())
        return testing::AssertionSuccess();
    if (lchown(QFile::encodeName(path).constData(), uid_, gid_) != 0)
        return testing::AssertionFailure()
               << "cannot give " << path.toStdString() << " to user " << uid_ << ": " << std::strerror(errno);
    return testing::AssertionSuccess();
}

// The child's own home and runtime folder are in reach_, so that whatever
// Qt keeps there goes with it. The sanitizers read their
// suppressions in the child too, which may not enter the build's checkout:
// a copy goes where the child can read it.
QProcessEnvironment OrdinaryUser::Reachable(const QProcessEnvironment& environment) const
{
    QProcessEnvironment reachable = environment;
    const QString home = reach_.filePath(QStringLiteral("home"));
    // An existing home from an earlier call is used again. HOME and XDG_RUNTIME_DIR change only
    // when all the steps succeed; mode 0700 is what a runtime folder is expected to have.
    if ((QFileInfo::exists(home) || QDir().mkpath(home)) && Own(home)
        && QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        reachable.insert(QStringLiteral("HOME"), home);
        reachable.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    }
    const QString name = QStringLiteral("LSAN_OPTIONS");
    QStringList options = environment.value(name).split(u':', Qt::SkipEmptyParts);
    const QString prefix = QStringLiteral("suppressions=");
    // Only the suppressions entry is rewritten: in "a=1:suppressions=/x/y" the first option stays
    // and the path becomes the copy's. If the copy fails, the entry keeps its old path.
    for (QString& option : options) {
        if (!option.startsWith(prefix))
            continue;
        const QString copy = reach_.filePath(QStringLiteral("lsan.supp"));
        // QFile::copy does not overwrite, so a copy left by an earlier call has to be accepted as
        // it is.
        if ((QFile::exists(copy) || QFile::copy(option.mid(prefix.size()), copy))
            && QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther))
            option = prefix + copy;
    }
    if (!options.isEmpty())
        reachable.insert(name, options.join(u':'));
    return reachable;
}

QStringList OrdinaryUser::Switch(const std::vector<gid_t>& groups) const
{
    if (!TestsRunAsRoot())
        return {};
    QStringList numbers;
    for (gid_t group : groups)
        numbers << QString::number(group);
    // With id 52345 and groups 27 and 100 this gives --reuid=52345 --regid=52345 --groups=27,100
    // --. Without groups, root's supplementary ones are cleared, as the child would otherwise keep
    // their rights. The final -- stops setpriv from reading the program's arguments as its own
    // options.
    return {QStringLiteral("--reuid=%1").arg(uid_), QStringLiteral("--regid=%1").arg(gid_),
            groups.empty() ? QStringLiteral("--clear-groups") : QStringLiteral("--groups=") + numbers.join(u','),
            QStringLiteral("--")};
}

Outcome OrdinaryUser::Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                          const QByteArray& input, const std::vector<gid_t>& groups) const
{
    if (!TestsRunAsRoot())
        return RunChild(program, arguments, environment, input);
    // The program is not run as root instead, since root's rights would make the test's result
    // meaningless.
    if (Setpriv().isEmpty()) {
        ADD_FAILURE() << "setpriv (util-linux) is missing: the programs cannot run as an ordinary user";
        return {};
    }
    return RunChild(Setpriv(), Switch(groups) + QStringList{program} + arguments, Reachable(environment), input);
}

// Returns once the launch is requested; waiting is up to the caller. As root, this object must
// outlive the child, whose home folder is removed with reach_.
void OrdinaryUser::Start(QProcess& child, const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment) const
{
    if (!TestsRunAsRoot()) {
        child.setProcessEnvironment(environment);
        child.start(program, arguments);
        return;
    }
    child.setProcessEnvironment(Reachable(environment));
    child.start(Setpriv(), Switch({}) + QStringList{program} + arguments);
}

testing::AssertionResult OrdinaryUser::PassesCurrentTest(const QString& sceneFolder) const
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const QString name =
        QStringLiteral("%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()));
    const QString self = SharedFolder::PlaceProgram(QCoreApplication::applicationFilePath(), reach_.path());
    if (self.isEmpty())
        return testing::AssertionFailure() << "cannot place the test program where user " << uid_ << " reaches it";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kSceneVariable), sceneFolder);
    const Outcome child = Run(self, {QStringLiteral("--gtest_filter=") + name}, environment);
    if (child.exitCode == 0 && child.out.contains(QLatin1String("[  PASSED  ] 1 test.")))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << name.toStdString() << " as user " << uid_ << " ended with status "
                                       << child.exitCode << ":\n"
                                       << child.out.toStdString() << child.err.toStdString();
}

std::optional<QString> SceneGivenByParent()
{
    // Presence is checked apart from the value, so that a variable set to an empty path still
    // marks the child.
    if (!qEnvironmentVariableIsSet(kSceneVariable))
        return std::nullopt;
    return qEnvironmentVariable(kSceneVariable);
}

SharedFolder::SharedFolder()
{
    valid_ = dir_.isValid() && QFile::setPermissions(dir_.path(), kEveryoneEnters);
}

SharedFolder::~SharedFolder()
{
    // This body runs before dir_ is destroyed, so the folders are open by the time QTemporaryDir
    // removes them.
    if (dir_.isValid())
        OpenUpForRemoval(dir_.path());
}

QString SharedFolder::PlaceProgram(const QString& program, const QString& folder)
{
    const QString placed = QDir(folder).filePath(QFileInfo(program).fileName());
    struct stat status {};
    const QByteArray source = QFile::encodeName(program);
    // A hard link shares the original's modes, so it serves only if others may already execute the
    // file; changing modes through the link would alter the build's own file. Linking also fails
    // across file systems, and then the copy below takes over.
    if (stat(source.constData(), &status) == 0 && (status.st_mode & S_IXOTH)
        && link(source.constData(), QFile::encodeName(placed).constData()) == 0)
        return placed;
    if (!QFile::copy(program, placed) || !QFile::setPermissions(placed, kEveryoneEnters))
        return {};
    return placed;
}

} // namespace quorlan::test_support

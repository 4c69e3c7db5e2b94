#pragma once

#include "support/child_process.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace quorlan::test_support {

// A folder every user may reach (a temporary folder is its owner's alone),
// for a scene that the parent prepares and the user's programs work in.
// Removed with all it holds, whatever modes the test gave to what is in it.
class SharedFolder {
public:
    SharedFolder();
    ~SharedFolder();
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    bool isValid() const { return valid_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // The program, placed in folder (inside this one) so that the user can
    // run it wherever the build is: a link to the same file where its modes
    // let every user run it, a copy otherwise. Empty on failure.
    static QString PlaceProgram(const QString& program, const QString& folder);

private:
    QTemporaryDir dir_;
    bool valid_ = false;
};

// What a user without privileges meets, tested whoever runs the tests. As
// root, the programs run under util-linux's setpriv with a user and a group
// id that no account has, taken from this process's id, so that tests
// running side by side (ctest -j) differ and no account is left behind. As
// an ordinary user the tests are such a user already: the programs run as
// they are, in that user's own groups.
class OrdinaryUser {
public:
    OrdinaryUser();
    // An existing account instead, for what names the user (root only; an
    // ordinary user stays itself). Give it nothing to own: the account
    // stays after the test.
    explicit OrdinaryUser(const char* account);

    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    static bool TestsRunAsRoot();

    uid_t Uid() const { return uid_; }
    gid_t Gid() const { return gid_; }

    // Gives a file or folder to the user, as an administrator would; an
    // ordinary user owns what it made already.
    testing::AssertionResult Own(const QString& path) const;

    // Runs a program as the user to its end; root adds the supplementary
    // groups given, an ordinary user keeps its own.
    Outcome Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                const QByteArray& input = {}, const std::vector<gid_t>& groups = {}) const;
    // Starts it, for a test that waits on what it prints.
    void Start(QProcess& child, const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment) const;

    // Runs the current test again as the user, in a child: this test program
    // filtered to the one case, told the scene's folder. Success when the
    // child ran that case and it passed; otherwise the child's output.
    testing::AssertionResult PassesCurrentTest(const QString& sceneFolder) const;

private:
    QStringList Switch(const std::vector<gid_t>& groups) const;
    QProcessEnvironment Reachable(const QProcessEnvironment& environment) const;

    uid_t uid_;
    gid_t gid_;
    SharedFolder reach_; // what the user's programs need from the build
};

// In the child that PassesCurrentTest started: the scene's folder, which
// the parent made ready.
std::optional<QString> SceneGivenByParent();

} // namespace quorlan::test_support

#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace quorlan::test_support {

// Far beyond what the companion programs take; a hung one fails the test
// instead of holding up the run.
constexpr int kChildTimeoutMs = 60000;

// What a companion program did; exitCode -1 when it did not start, crashed
// or was killed for taking too long.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// A child's output as text. A Windows program's standard streams are in
// text mode, where each line ends in CR LF: the tests read lines alike on
// both systems.
inline QString ChildText(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
#ifdef _WIN32
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

// Feeds a started program its standard input and waits for its end; what
// the child was set up with (environment, output file, modifier, user) is
// the caller's.
inline Outcome FinishChild(QProcess& child, const QString& program, const QByteArray& input = {},
                           int timeoutMs = kChildTimeoutMs)
{
    // Only the program's name: arguments and output are left out of the message.
    const std::string name = QFileInfo(program).fileName().toStdString();
    if (!child.waitForStarted(timeoutMs)) {
        ADD_FAILURE() << name << " did not start: " << child.errorString().toStdString();
        return {};
    }
    // A child reading a file or a device instead has no channel to write to.
    if (!input.isEmpty())
        child.write(input);
    child.closeWriteChannel();
    if (!child.waitForFinished(timeoutMs) && child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
        ADD_FAILURE() << name << " did not end within " << timeoutMs / 1000.0 << " s and was killed";
        return {};
    }
    // No test makes a companion program crash: one that does fails the
    // test with what the system said of its end.
    if (child.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << name << " ended abnormally (" << child.errorString().toStdString() << ", exit code 0x"
                      << std::hex << static_cast<unsigned>(child.exitCode()) << std::dec << ")";
        return {};
    }
    return {child.exitCode(), ChildText(child.readAllStandardOutput()), ChildText(child.readAllStandardError())};
}

// Runs a program to its end with the given environment and standard input.
inline Outcome RunChild(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                        const QByteArray& input = {}, int timeoutMs = kChildTimeoutMs)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(program, arguments);
    return FinishChild(child, program, input, timeoutMs);
}

} // namespace quorlan::test_support

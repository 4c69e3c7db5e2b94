#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace quorlan::testing {

// What a companion program did; exitCode -1 when it did not start or crashed.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end with the given environment and standard input.
inline Outcome RunChild(const QString& program, const QStringList& arguments,
                        const QProcessEnvironment& environment, const QByteArray& input = {})
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(program, arguments);
    if (!child.waitForStarted(-1))
        return {};
    child.write(input);
    child.closeWriteChannel();
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
        return {};
    return {child.exitCode(), QString::fromUtf8(child.readAllStandardOutput()),
            QString::fromUtf8(child.readAllStandardError())};
}

} // namespace quorlan::testing

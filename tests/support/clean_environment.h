#pragma once

#include "store/deployment_settings.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quorlan::test_support {

// The shell that runs the tests may be an administrator's, with the
// deployment's settings exported and a Persian locale: those are the
// user's, not the tests'. Each test program drops them before anything
// reads them, so a test sets what it depends on and every child it starts
// inherits nothing else; on Debian the locale becomes the plain UTF-8 one
// that every machine has (under Wine the code page of the workstations comes
// from the locale the runner chose, and stays). The stand-in's report file
// goes too: a child told to write one is told by its test.
inline void DropTheShellsSettings()
{
    // A test program that a test starts as its own child (to hold the file
    // from another process, say) runs in the environment that test built.
    static constexpr char kBuiltByATest[] = "QUORLAN_TEST_ENVIRONMENT_BUILT";
    if (qEnvironmentVariableIsSet(kBuiltByATest))
        return;
    qputenv(kBuiltByATest, "1");
    for (const char* name : DeploymentSettings::kVariables)
        qunsetenv(name);
    qunsetenv("HARNWICK_REPORT_FILE");
#ifndef _WIN32
    const QStringList names = QProcessEnvironment::systemEnvironment().keys();
    for (const QString& name : names) {
        if (name == QLatin1String("LANGUAGE") || name.startsWith(QLatin1String("LC_")))
            qunsetenv(name.toLocal8Bit().constData());
    }
    qputenv("LANG", "C.UTF-8");
#endif
}

} // namespace quorlan::test_support

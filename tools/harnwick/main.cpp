// Harnwick.exe: a stand-in for the suite's main program. It reads the
// settings file beside itself and lists the companies it could connect to.
//   Harnwick.exe                      the read-only window
//   Harnwick.exe --list               one tab-separated line per row
//   Harnwick.exe --check-password ID  the password on standard input: 0 right, 1 wrong
//   --help, --version                 on standard output; a wrong argument: status 2
// A settings file it cannot read (missing, a wrong password, damaged, without
// the table Config) is said on standard error, with status 1.
// With HARNWICK_REPORT_FILE set, the plain start shows no window: it writes
// its working folder (first line) and the rows it read (as --list prints
// them, or one "error<TAB>description" line) to that file and ends, so that
// a test can see where and how the settings window started it.

#include "config_rows.h"
#include "harnwick/invocation.h"
#include "listing_window.h"

#include "command_line/command_line.h"
#include "command_line/listed_rows.h"
#include "store/terminal_text.h"
#include "platform/desktop_session.h"
#include "platform/message_box.h"
#include "platform/process_hardening.h"
#include "platform/terminal.h"
#include "quorlan/version.h"
#include "store/app_error.h"
#include "store/connection.h"
#include "store/deployment_settings.h"
#include "store/password_scrambling.h"
#include "store/row_view.h"
#include "store/settings_file.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <new>
#include <string>
#include <variant>

namespace quorlan {
namespace {

constexpr int kMismatch = 1;
constexpr int kFailed = 1; // 2 is a wrong command line's alone
constexpr char kReportFileVariable[] = "HARNWICK_REPORT_FILE";

void PrintError(const QString& text)
{
    std::fprintf(stderr, "Harnwick: %s\n", text.toUtf8().constData());
}

// Each row as its listing line, handed on as the file is read.
void ForEachListedLine(Connection& connection, const std::function<void(const std::string&)>& listed)
{
    std::string line;
    connection.ForEachRowView(ListedRowsQuery(ListedColumns::WithoutDatabaseType), [&](const RowView& row) {
        line.clear();
        AppendTsvLine(row, line);
        listed(line);
    });
}

// Streams: each row is printed as it is read, so a table of any size lists
// in the same memory.
int List(Connection& connection)
{
    ForEachListedLine(connection, [](const std::string& line) { std::fwrite(line.data(), 1, line.size(), stdout); });
    // A script that reads no rows must not take the silence for an empty table.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError(
            QStringLiteral("cannot write standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return kFailed;
    }
    return 0;
}

QString ReadPasswordLine()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

int CheckPassword(Connection& connection, const DeploymentSettings& settings, qint64 id)
{
    const QString typed = ReadPasswordLine();
    const auto stored = StoredPassword(connection, id);
    if (!stored) {
        PrintError(QStringLiteral("there is no row with Id %1").arg(id));
        return kMismatch;
    }
    return DecodePassword(*stored, settings.PasswordKey) == typed ? 0 : kMismatch;
}

// It only reads: a file its user may not write serves it as well.
void OpenSettings(Connection& connection, const DeploymentSettings& settings)
{
    const QString path = SettingsFilePath(QCoreApplication::applicationDirPath());
    connection.Open(path, settings.DatabasePassword, settings.BusyTimeoutMs, Connection::Access::ReadOnly);
    // Said in words rather than as SQLCipher's "no such table".
    if (!HasConfigTable(connection))
        throw AppError(ErrorNumber::DatabaseFailure,
                       QStringLiteral("The file has no table Config: it is not a settings file (%1)")
                           .arg(QDir::toNativeSeparators(path)));
}

// --list and --check-password run without a window; the status to end with.
int RunCommand(const HarnwickChoice& choice)
{
    try {
        const DeploymentSettings settings = DeploymentSettings::FromEnvironment();
        Connection connection;
        OpenSettings(connection, settings);
        return choice.run == HarnwickChoice::Run::List ? List(connection)
                                                       : CheckPassword(connection, settings, choice.id);
    } catch (const AppError& error) {
        PrintError(error.description());
        return kFailed;
    }
}

// The file appears whole or not at all: a watcher never reads half of it.
int WriteReport(const QString& reportPath)
{
    std::string report = QDir::currentPath().toStdString() + '\n';
    int status = 0;
    try {
        const DeploymentSettings settings = DeploymentSettings::FromEnvironment();
        Connection connection;
        OpenSettings(connection, settings);
        std::string rows;
        ForEachListedLine(connection, [&rows](const std::string& line) { rows += line; });
        report += rows;
    } catch (const AppError& error) {
        report += (QStringLiteral("error\t") + EscapedForTerminal(error.description())).toStdString() + '\n';
        status = kFailed;
    }
    QSaveFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly)) {
        PrintError(QStringLiteral("cannot write %1").arg(reportPath));
        return kFailed;
    }
    file.write(report.data(), static_cast<qint64>(report.size()));
    return file.commit() ? status : kFailed;
}

int RunWindow()
{
    QApplication::setApplicationName(QStringLiteral("Harnwick"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    std::vector<ListedRow> rows;
    try {
        const DeploymentSettings settings = DeploymentSettings::FromEnvironment();
        Connection connection;
        OpenSettings(connection, settings);
        rows = ReadListedRows(connection);
    } catch (const AppError& error) {
        PrintError(error.description());
        MakeQtMessageBoxes()->Show(nullptr, QStringLiteral("Harnwick"), error.description(), MsgIcon::Critical,
                                   MsgButtons::Ok);
        return kFailed;
    }
    const auto window = MakeListingWindow(rows);
    window->show();
    return QApplication::exec();
}

} // namespace
} // namespace quorlan

int main(int argc, char** argv)
{
    quorlan::ProtectProcessSecrets();
    const quorlan::ConsoleShowsUtf8 console;
    // Running out of memory is told in a line, never an abort; Harnwick.exe
    // only reads the settings file.
    const char* doing = "starting";
    try {
        // Commands and the start-up report run without a display; only the
        // window needs one, and says so rather than let Qt abort.
        if (argc == 1 && qEnvironmentVariableIsSet(quorlan::kReportFileVariable)) {
            QCoreApplication app(argc, argv);
            doing = "writing the start-up report";
            return quorlan::WriteReport(qEnvironmentVariable(quorlan::kReportFileVariable));
        }
        if (argc > 1) {
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("Harnwick.exe"));
            QCoreApplication::setApplicationVersion(QStringLiteral(QUORLAN_VERSION));
            doing = "running its command line";
            const auto read = quorlan::ReadHarnwickCommandLine(QCoreApplication::arguments());
            if (const int* status = std::get_if<int>(&read))
                return *status;
            const auto& choice = std::get<quorlan::HarnwickChoice>(read);
            if (choice.run != quorlan::HarnwickChoice::Run::Window)
                return quorlan::RunCommand(choice);
        }
        if (!quorlan::HasDesktopSession()) {
            QCoreApplication::setApplicationName(QStringLiteral("Harnwick.exe"));
            quorlan::SayWindowNeedsDisplay(QStringLiteral("--list prints the rows without one"));
            return quorlan::kFailed;
        }
        QApplication app(argc, argv);
        doing = "showing the rows";
        return quorlan::RunWindow();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "Harnwick: ran out of memory while %s\n", doing);
        return quorlan::kFailed;
    }
}

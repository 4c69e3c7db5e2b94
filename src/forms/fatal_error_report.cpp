#include "forms/fatal_error_report.h"

#include "platform/message_box.h"
#include "platform/process_control.h"

#include <QCoreApplication>

#include <cstdio>

namespace quorlan {

void ReportFatalError(MessageBoxService& boxes, ProcessControl& process, QWidget* parent, long number,
                      const QString& description)
{
    ReportFatalError(boxes, process, parent, number, description, description);
}

void ReportFatalError(MessageBoxService& boxes, ProcessControl& process, QWidget* parent, long number,
                      const QString& description, const QString& shownDescription)
{
    // One multi-argument arg(): a '%1' inside the description stays as written.
    const auto report = [number](const QString& said) {
        return QStringLiteral("Run-time error '%1':\n\n%2").arg(QString::number(number), said);
    };
    std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toUtf8().constData(),
                 report(description).replace(QStringLiteral("\n\n"), QStringLiteral(" ")).toUtf8().constData());
    // Said on standard error already; a box nobody can see would never close.
    if (boxes.CanBeSeen())
        boxes.Show(parent, QCoreApplication::applicationName(), report(shownDescription), MsgIcon::Critical,
                   MsgButtons::Ok);
    process.EndNow(1);
}

} // namespace quorlan

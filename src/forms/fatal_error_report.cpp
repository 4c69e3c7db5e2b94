/*
 * Reports an error on standard error, then in a box, then ends the process; the printed line comes
 * first so that it is out before the box opens.
 */
#include "forms/fatal_error_report.h"

#include "platform/message_box.h"
#include "platform/process_control.h"

#include <QCoreApplication>

#include <cstdio>

namespace quorlan {

void ReportFatalError(MessageBoxService& boxes, ProcessControl& process, QWidget* parent, long number,
                      const QString& description)
{
    // One multi-argument arg(): a '%1' inside the description stays as written.
    const QString text = QStringLiteral("Run-time error '%1':\n\n%2").arg(QString::number(number), description);
    // replace() changes its string in place, so it works on a copy and the box keeps its blank
    // line.
    std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toUtf8().constData(),
                 QString(text).replace(QStringLiteral("\n\n"), QStringLiteral(" ")).toUtf8().constData());
    boxes.Show(parent, QCoreApplication::applicationName(), text, MsgIcon::Critical, MsgButtons::Ok);
    process.EndNow(1);
}

} // namespace quorlan

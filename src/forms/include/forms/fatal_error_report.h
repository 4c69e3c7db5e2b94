#pragma once

#include <QString>

class QWidget;

namespace quorlan {

class MessageBoxService;
class ProcessControl;

// The standard error report: a critical box with the error's number and
// description, the same text on standard error for a terminal or a script,
// then the process ends with a non-zero status; where no box can be seen,
// the line on standard error alone.
void ReportFatalError(MessageBoxService& boxes, ProcessControl& process, QWidget* parent, long number,
                      const QString& description);
// The same, the box telling in the window's own language what standard
// error tells in the tools' English for an administrator's log.
void ReportFatalError(MessageBoxService& boxes, ProcessControl& process, QWidget* parent, long number,
                      const QString& description, const QString& shownDescription);

} // namespace quorlan

#include "forms/frm_application.h"

#include "forms/toolbar.h"
#include "forms/fatal_error_report.h"
#include "forms/frm_application_texts.h"
#include "forms/global_state.h"
#include "platform/message_box.h"
#include "store/app_error.h"
#include "store/open_ahead.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace quorlan {

namespace {
constexpr long kInternalError = 51;
}

FrmApplication::FrmApplication(GlobalState& state, const DeploymentSettings& settings, const QString& programFolder,
                               FrmServices services)
    : state_(state), settings_(settings), programFolder_(programFolder), services_(services)
{
    BuildControls();
    // Any change of the box's text, typed or written, counts as an edit;
    // the program clears the flag after each of its own writes.
    connect(txtUser_Password, &QLineEdit::textChanged, this, [this] { PasswordChanged = VbTrue; });
    // The window previews every key before the focused control does.
    qApp->installEventFilter(this);
}

FrmApplication::~FrmApplication()
{
    qApp->removeEventFilter(this);
}

ToolbarButton& FrmApplication::Buttons(int index) const
{
    return Toolbar1->Buttons(index);
}

void FrmApplication::Guarded(const std::function<void()>& body)
{
    // No exception may cross the event loop: every event ends here, and an
    // error the event did not trap ends the program in the standard report.
    // A failure of the open file itself is no fault of the window's and
    // would cost the user the entries: once the window is open, it is told
    // and the window stays.
    try {
        body();
    } catch (const AppError& error) {
        if (error.IsFileFailure() && loaded_)
            TellFileFailure(error);
        else
            ReportFatalError(services_.boxes, services_.process, this, error.number(), error.description());
    } catch (const std::exception& error) {
        ReportFatalError(services_.boxes, services_.process, this, kInternalError, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ReportFatalError(services_.boxes, services_.process, this, kInternalError, QStringLiteral("Internal error"));
    }
}

void FrmApplication::TellFileFailure(const AppError& error)
{
    fileUntrusted_ = true;
    const QString& what = [&]() -> const QString& {
        switch (error.fileFailure()) {
        case FileFailure::KeyNoLongerOpens: return texts::kFileKeyNoLongerOpens;
        case FileFailure::Damaged: return texts::kFileDamaged;
        case FileFailure::Replaced: return texts::kFileReplaced;
        default: return texts::kFileRemoved;
        }
    }();
    services_.boxes.Show(this, state_.MsgTitle,
                         what + QStringLiteral("\n\n") + texts::kFileFailureAftermath + QStringLiteral("\n\n")
                             + error.description(),
                         MsgIcon::Critical, MsgButtons::Ok);
}

bool FrmApplication::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees every key and every change of focus first.
    switch (event->type()) {
    case QEvent::KeyPress:
        return PreviewKeyPress(watched, static_cast<QKeyEvent*>(event));
    case QEvent::FocusOut:
        PreviewFocusOut(watched, static_cast<QFocusEvent*>(event));
        return false;
    case QEvent::FocusIn:
        // The box goes on to take the focus itself (its caret, its frame);
        // that keeps the selection made here.
        PreviewFocusIn(watched, static_cast<QFocusEvent*>(event));
        return false;
    default:
        return false;
    }
}

} // namespace quorlan

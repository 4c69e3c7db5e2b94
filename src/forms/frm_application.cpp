#include "forms/frm_application.h"

#include "forms/toolbar.h"
#include "forms/fatal_error_report.h"
#include "forms/frm_application_texts.h"
#include "forms/global_state.h"
#include "platform/message_box.h"
#include "store/access_advice.h"
#include "store/app_error.h"
#include "store/open_ahead.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <new>

namespace quorlan {

namespace {
// The runtime's own numbers for the errors no event traps.
constexpr long kInternalError = 51;
constexpr long kOutOfMemory = 7;

// A path, a user's name or SQLCipher's words inside a right-to-left text:
// isolated, so that its slashes and dots stay where they are written.
QString LeftToRight(const QString& text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

// The settings file's path, and before it SQLCipher's words where it said
// any, after a message of the window's own.
QString WithFileAndEngine(const QString& message, const FileFailureParts& parts)
{
    QString text = message;
    if (!parts.engineWords.isEmpty())
        text += QStringLiteral("\n\n") + texts::kEngineSaid + LeftToRight(parts.engineWords);
    return text + QStringLiteral("\n\n") + texts::kSettingsFileIs + LeftToRight(parts.path);
}

// Why this user could not reach the settings file, in the window's words;
// the administrator's commands on lines of their own, as they are typed.
QString UnreachedFile(const FileFailureParts& parts)
{
    const AccessDenial& denial = parts.denial;
    switch (parts.access) {
    case FileFailureParts::Access::Missing:
        return texts::kFileMissing + QStringLiteral("\nquorlan-settings-db create \"%1\"").arg(parts.path);
    case FileFailureParts::Access::ReadOnly: return texts::kFileReadOnly;
    default: break;
    }
    const QString folder = LeftToRight(QDir::toNativeSeparators(denial.path));
    if (denial.group.isEmpty())
        return denial.isFolder ? texts::kFolderNotEntered.arg(folder) : texts::kFileNotReadable;
    const QString who = denial.user.isEmpty()
                            ? texts::kThisUser
                            : QStringLiteral("%1 (%2)").arg(texts::kThisUser, LeftToRight(denial.user));
    const QStringList commands = JoinGroupCommands(denial);
    return (denial.isFolder ? texts::kFolderOfAGroup.arg(folder, denial.group, who)
                            : texts::kFileOfAGroup.arg(denial.group, who))
           + u'\n' + texts::kAddToTheGroup + u'\n' + commands[0] + u'\n' + texts::kOrWith + u'\n' + commands[1];
}
} // namespace

FrmApplication::FrmApplication(GlobalState& state, const DeploymentSettings& settings, const QString& programFolder,
                               FrmServices services, std::vector<QIcon> toolbarPictures)
    : state_(state), settings_(settings), programFolder_(programFolder), services_(services)
{
    BuildControls(std::move(toolbarPictures));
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
        else if (error.parts() && error.parts()->access != FileFailureParts::Access::Reached)
            ReportFatalError(services_.boxes, services_.process, this, error.number(), error.description(),
                             WithFileAndEngine(UnreachedFile(*error.parts()), *error.parts()));
        else
            ReportFatalError(services_.boxes, services_.process, this, error.number(), error.description());
    } catch (const std::bad_alloc&) {
        ReportFatalError(services_.boxes, services_.process, this, kOutOfMemory, QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        ReportFatalError(services_.boxes, services_.process, this, kInternalError,
                         QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ReportFatalError(services_.boxes, services_.process, this, kInternalError, QStringLiteral("Internal error"));
    }
}

void FrmApplication::TellFileFailure(const AppError& error, AfterTheFailure after)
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
    const QString told =
        what + QStringLiteral("\n\n")
        + (after == AfterTheFailure::WindowCloses ? texts::kFileFailureOnExit : texts::kFileFailureAftermath);
    services_.boxes.Show(this, state_.MsgTitle,
                         error.parts() ? WithFileAndEngine(told, *error.parts())
                                       : told + QStringLiteral("\n\n") + error.description(),
                         MsgIcon::Critical, MsgButtons::Ok);
}

bool FrmApplication::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees every key and every change of focus first.
    switch (event->type()) {
    case QEvent::KeyPress: return PreviewKeyPress(watched, static_cast<QKeyEvent*>(event));
    case QEvent::FocusOut: PreviewFocusOut(watched, static_cast<QFocusEvent*>(event)); return false;
    case QEvent::FocusIn:
        // The box goes on to take the focus itself (its caret, its frame);
        // that keeps the selection made here.
        PreviewFocusIn(watched, static_cast<QFocusEvent*>(event));
        return false;
    default: return false;
    }
}

} // namespace quorlan

#include "forms/frm_application.h"

#include "binding/form_binding.h"
#include "forms/frm_application_texts.h"
#include "forms/global_state.h"
#include "forms/toolbar.h"
#include "store/app_error.h"

#include <QLineEdit>

namespace quorlan {

void FrmApplication::Toolbar1_ButtonClick(ToolbarButton* button)
{
    Guarded([this, button] {
        const QString key = button->Key().toLower();
        const bool exiting = key == u"exit";
        SetBoxText(txtDataBase_Type, texts::kSqlServerAuthentication);
        // A file that failed under the window would fail the way out again.
        if (!(fileUntrusted_ && exiting)) {
            try {
                // Computed in 64 bits: past the largest Id the sum matches no row.
                state_.ReopenRecordset(RowQuery(qint64{state_.CurrentId} + 1), adOpenStatic, adLockBatchOptimistic,
                                       adCmdText);
            } catch (const AppError& error) {
                // Exit saves nothing: the file's failure is told once and the
                // window goes on to close, as it would have without it.
                if (!exiting || !error.IsFileFailure() || !loaded_)
                    throw;
                TellFileFailure(error, AfterTheFailure::WindowCloses);
            }
        }
        const bool fillsBoxes = key == u"new" || key == u"previous" || key == u"next" || key == u"delete";
        const FocusedValue focused = ValueOfFocusedBox();
        if (key == u"new")
            CommandNew();
        else if (key == u"save")
            CommandSave();
        else if (key == u"previous")
            CommandPrevious();
        else if (key == u"next")
            CommandNext();
        else if (key == u"search")
            return;
        else if (key == u"delete")
            CommandDelete();
        else if (key == u"exit")
            CommandExit();
        if (fillsBoxes)
            TellUnchangedValue(focused);
    });
}

void FrmApplication::CommandExit()
{
    close();
}

} // namespace quorlan

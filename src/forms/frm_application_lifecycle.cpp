#include "forms/frm_application.h"

#include "binding/form_binding.h"
#include "forms/global_state.h"
#include "forms/ip_address_control.h"
#include "platform/file_identity.h"
#include "platform/file_replace.h"
#include "store/blank_trimming.h"
#include "store/open_ahead.h"
#include "store/settings_check.h"
#include "store/settings_file.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>

namespace quorlan {

namespace {

bool IsReadOnly(const QFileInfo& file)
{
    // The file's own bits, not WriteUser: that one comes from access(), and
    // to root every file looks writable.
    constexpr auto kWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return file.exists() && !(file.permissions() & kWrite);
}

} // namespace

void FrmApplication::Form_Load()
{
    Guarded([this] {
        GlobalState& s = state_;
        if (s.DbConnection.State() == 1)
            s.DbConnection.Close();
        const QString settingsFile = SettingsFilePath(programFolder_);
        if (std::unique_ptr<OpenAhead> ahead = std::move(openAhead_); ahead && ahead->FilePath() == settingsFile)
            s.DbConnection = ahead->Take();
        else
            s.DbConnection.Open(settingsFile, settings_.DatabasePassword, settings_.BusyTimeoutMs);
        CheckSettingsTable(s.DbConnection);
        s.MsgTitle = QString();

        const auto highest = s.DbConnection.Execute(MaxIdQuery());
        s.CurrentId = RoundToInt32(LeadingNumber(ToText(NullToDefault(highest->Fields(u"T").Value(), kNullToZero))));

        s.ReopenRecordset(RowQuery(qint64{s.CurrentId}), adOpenStatic, adLockBatchOptimistic, adCmdText);
        if (!s.DbRecordset.Eof()) {
            LoadFormFromRecordset(s.DbRecordset, controls_, settings_.PasswordKey);
            shownRow_ = s.DbRecordset.CurrentValues();
            StoredPassword = txtUser_Password->text();
        } else {
            // An empty table has no password to keep: a first row saved
            // without typing one gets an empty password, not the placeholder.
            StoredPassword = QString();
        }
        SetBoxText(txtUser_Password, settings_.PasswordPlaceholder);
        PasswordChanged = VbFalse;

        const QString server = TrimBlanks(txtServer_Name->text());
        if (!server.isEmpty())
            txtIPAddress->SetText(server);

        // One pass over the events waiting now: the polish and layout
        // requests the controls posted (the window is shown after the load).
        // The boxes' change signals are direct and ran as the load wrote them.
        QCoreApplication::processEvents();
        if (s.DbRecordset.State() == 1)
            s.DbRecordset.Close();
        loaded_ = true;
    });
}

void FrmApplication::UseFileOpenedAhead(std::unique_ptr<OpenAhead> ahead)
{
    openAhead_ = std::move(ahead);
}

void FrmApplication::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void FrmApplication::closeEvent(QCloseEvent* event)
{
    // Unloading always goes on; it runs once however the window is closed.
    if (!unloaded_) {
        unloaded_ = true;
        Guarded([this] { Form_Unload(); });
    }
    event->accept();
}

void FrmApplication::Form_Unload()
{
    if (state_.DbRecordset.State() == 1)
        state_.DbRecordset.Close();
    state_.DbConnection.Close();
    // A file that failed under the window is not spread to the developers.
    if (!fileUntrusted_)
        CopyDataFileToProjects();
}

void FrmApplication::CopyDataFileToProjects()
{
    // Every failure is ignored: a missing drive or folder, a read-only or
    // busy target, or the file itself as target changes nothing.
    const QString source = SettingsFilePath(programFolder_);
    for (const QString& folder : settings_.DevelopmentFolders) {
        const QFileInfo folderInfo(folder);
        if (!folderInfo.isDir())
            continue;
        const QString target = QDir(folder).filePath(QStringLiteral("Vortaq.DLL"));
        const QFileInfo targetInfo(target);
        if (AreOneFile(source, target) || IsReadOnly(targetInfo))
            continue;
        ReplaceFileWhole(source, target);
    }
}

} // namespace quorlan

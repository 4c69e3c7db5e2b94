#pragma once

#include "binding/controls.h"
#include "binding/form_binding.h"
#include "store/deployment_settings.h"

#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QFocusEvent;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace quorlan {

class ImageList;
class IpAddressControl;
class KeyboardLayouts;
class MessageBoxService;
class OpenAhead;
class ProcessControl;
class Toolbar;
class ToolbarButton;
class AppError;
struct GlobalState;

// Toolbar1's buttons by index, as the keys and the commands reach them.
constexpr int kExitButton = 1;
constexpr int kNewButton = 2;
constexpr int kSaveButton = 3;
constexpr int kPreviousButton = 4;
constexpr int kNextButton = 5;
constexpr int kSearchButton = 6;
constexpr int kDeleteButton = 7;

// Window state flags are 16-bit: True is -1.
constexpr qint16 VbTrue = -1;
constexpr qint16 VbFalse = 0;

// What the window reaches the operating system through.
struct FrmServices {
    MessageBoxService& boxes;
    KeyboardLayouts& layouts;
    ProcessControl& process;
};

// The settings window: one Config row at a time, with the record commands on
// its toolbar. Every event runs inside the standard error report.
class FrmApplication : public QWidget {
    Q_OBJECT
public:
    // TOOLBARPICTURES: StandardToolbarPictures of the window's style, read by
    // the caller so that a start can read them while Qt fills its font
    // database.
    FrmApplication(GlobalState& state, const DeploymentSettings& settings, const QString& programFolder,
                   FrmServices services, std::vector<QIcon> toolbarPictures);
    ~FrmApplication() override;

    // Connects to the settings file and shows the newest row; runs once,
    // before the window is first shown (frm_application_lifecycle.cpp).
    void Form_Load();
    // The settings file's open begun before the window was built: Form_Load
    // connects through it when it is the file the window reads.
    void UseFileOpenedAhead(std::unique_ptr<OpenAhead> ahead);
    // Every toolbar command, clicked or run by its key (frm_application_commands.cpp).
    void Toolbar1_ButtonClick(ToolbarButton* button);
    // The check before a save (frm_application_validation.cpp).
    bool check_Save();
    // True when Config holds at most one row (frm_application_new_save_delete.cpp).
    bool IsLastRecord();

    ToolbarButton& Buttons(int index) const;
    const ControlCollection& Controls() const { return controls_; }
    const QString& ProgramFolder() const { return programFolder_; }

    // The real password of the row on show; the box shows the placeholder.
    QString StoredPassword;
    qint16 PasswordChanged = VbFalse;

    // The controls, in the order of the window's control collection.
    QLineEdit* txtDataBase_Type = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* chkDefaultDb = nullptr;
    QLineEdit* txtDataBase_Name = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtUser_Password = nullptr;
    QLineEdit* txtUser_Name = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtServer_Name = nullptr;
    QLineEdit* txtCompany_name = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label6 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QFrame* Picture3 = nullptr;
    Toolbar* Toolbar1 = nullptr;
    QObject* Skinner1 = nullptr;
    QLineEdit* txtId = nullptr;
    ImageList* ImageList1 = nullptr;
    IpAddressControl* txtIPAddress = nullptr;
    QLabel* Label7 = nullptr;

protected:
    // Life (frm_application_lifecycle.cpp): first showing, closing.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The window's preview of every key and focus change (frm_application.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction and the boundary of every event (frm_application.cpp,
    // frm_application_layout.cpp).
    void BuildControls(std::vector<QIcon> toolbarPictures);
    void Guarded(const std::function<void()>& body);
    // The file failed under the open window (another program changed its
    // password, damaged, replaced or removed it): says what happened and
    // what to do; the entries stay and no copy is made at the exit.
    enum class AfterTheFailure { WindowStays, WindowCloses };
    void TellFileFailure(const AppError& error, AfterTheFailure after = AfterTheFailure::WindowStays);

    // Life (frm_application_lifecycle.cpp): unload and the copies made then.
    void Form_Unload();
    void CopyDataFileToProjects();

    // Commands (frm_application_commands.cpp, frm_application_navigation.cpp,
    // frm_application_new_save_delete.cpp).
    void CommandPrevious();
    void CommandNext();
    void CommandNew();
    void CommandSave();
    void CommandDelete();
    void CommandExit();
    void ShowLoadedRow();
    // Shows the row the working recordset found, if any, and makes it current.
    bool ShowFoundRow();
    enum class WriteOutcome { Written, Failed, ChangedElsewhere };
    WriteOutcome WriteRow(qint32 saveMode);
    SaveErrorBox SaveErrors();
    // What the file holds for CurrentId, as a save will compare it.
    void RememberStoredRow();

    // Keys (frm_application_keys.cpp).
    bool PreviewKeyPress(QObject* watched, QKeyEvent* key);
    void LaunchMainProgram();

    // Focus and keyboard layouts (frm_application_focus.cpp).
    void PreviewFocusIn(QObject* watched, QFocusEvent* event);
    void PreviewFocusOut(QObject* watched, QFocusEvent* event);
    void SelectAllAndSwitchLayout(QLineEdit* box, qint32 layoutTarget);
    void SwitchKeyboardLayout(qint32 layoutTarget);
    // What the focused box shows, to tell a screen reader its value again
    // after a command that filled the boxes and left it as it was.
    struct FocusedValue {
        QPointer<QWidget> box;
        QString text;
        int checkState = 0;
    };
    FocusedValue ValueOfFocusedBox() const;
    void TellUnchangedValue(const FocusedValue& before) const;

    GlobalState& state_;
    DeploymentSettings settings_;
    QString programFolder_;
    FrmServices services_;
    ControlCollection controls_;
    // The stored row as the window last showed or wrote it: a save that finds
    // it otherwise was overtaken by another program.
    std::vector<Variant> shownRow_;
    QPointer<QLineEdit> boxLeftWithWindow_;
    std::unique_ptr<OpenAhead> openAhead_;
    bool centred_ = false;
    bool unloaded_ = false;
    // Open once the load has run through; before that every error ends the program.
    bool loaded_ = false;
    // The file failed under the window: Exit neither reads it again nor
    // copies it into the development folders.
    bool fileUntrusted_ = false;
};

} // namespace quorlan

#pragma once

#include "binding/controls.h"
#include "forms/key_preview.h"
#include "store/deployment_settings.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace quorlan {

class ImageList;
class IpAddressControl;
class KeyboardLayouts;
class MessageBoxService;
class ProcessControl;
class Toolbar;
class ToolbarButton;
struct GlobalState;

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
    FrmApplication(GlobalState& state, const DeploymentSettings& settings, const QString& programFolder,
                   FrmServices services);
    ~FrmApplication() override;

    // Connects to the settings file and shows the newest row; runs once,
    // before the window is first shown.
    void Form_Load();
    void Toolbar1_ButtonClick(ToolbarButton* button);

    bool check_Save();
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
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Guarded(const std::function<void()>& body);

    void Form_Unload();
    void CopyDataFileToProjects();

    void ShowLoadedRow();
    // Shows the row the working recordset found, if any, and makes it current.
    bool ShowFoundRow();
    void CommandPrevious();
    void CommandNext();
    void CommandNew();
    void CommandSave();
    void CommandDelete();
    void CommandExit();
    bool WriteRow(qint32 saveMode);

    void SwitchKeyboardLayout(qint32 layoutTarget);
    void SelectAllAndSwitchLayout(QLineEdit* box, qint32 layoutTarget);
    bool PreviewKeyPress(QObject* receiver, QKeyEvent* key);
    void LaunchMainProgram();

    GlobalState& state_;
    DeploymentSettings settings_;
    QString programFolder_;
    FrmServices services_;
    ControlCollection controls_;
    KeyPreview keyPreview_;
    QPointer<QLineEdit> boxLeftWithWindow_;
    bool centred_ = false;
    bool unloaded_ = false;
};

} // namespace quorlan

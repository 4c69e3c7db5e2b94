#include "forms/frm_application.h"

#include "binding/controls.h"
#include "forms/frm_application_texts.h"
#include "forms/image_list.h"
#include "forms/ip_address_control.h"
#include "forms/password_text_events.h"
#include "forms/plain_frame.h"
#include "forms/still_frame.h"
#include "forms/still_panel_style.h"
#include "forms/toolbar.h"
#include "forms/window_fonts.h"
#include "forms/window_icon.h"
#include "platform/window_title.h"
#include "store/config_text_fields.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace quorlan {

namespace {

const QColor kWindowColour(183, 202, 223);
// The texts drawn on the window colour: the theme's would be white on it
// under a dark or high-contrast palette. Black is also the light palettes'
// own, so that they draw as before.
const QColor kTextOnWindowColour(0, 0, 0);

// Sizes are designed in twips; 15 twips make a logical pixel, so the window
// has the same size on every screen.
int Px(int twips)
{
    // Dividing by 15.0 keeps the fraction for rounding: 10 twips give 0.67 and so 1 pixel, where
    // integer division would give 0.
    return qRound(twips / 15.0);
}

void Place(QWidget* widget, int left, int top, int width, int height)
{
    // Coordinates count from the parent's corner, not the window's. txtUser_Password at 120 in
    // Frame3 (300) in Frame2 (75) starts 495 twips, or 33 pixels, from the window's left edge.
    widget->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// Paints the window colour beneath widget and its children, with the
// colour of their texts fixed with it. Disabled texts (Previous and Next at
// the ends of the table) keep the theme's, which tell them apart.
void PaintWithWindowColour(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, kWindowColour);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, kTextOnWindowColour);
        palette.setColor(group, QPalette::ButtonText, kTextOnWindowColour);
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const QString& tag, int left, int top, int width, int height)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    SetTag(box, tag);
    Place(box, left, top, width, height);
    box->setFont(BoxFont());
    box->setLayoutDirection(Qt::LeftToRight);
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return box;
}

// Whether the frames and the boxes on them repaint from kept pictures
// (CMake's QUORLAN_PAINT_CACHES); without them they look the same, pixel
// for pixel, and draw everything at every repaint.
constexpr bool kPaintCaches = QUORLAN_PAINT_CACHES;

// A frame around text boxes keeps a picture of itself: every box that
// changes its text has the frame beneath it drawn again. Frame1 holds the
// toolbar's opaque panel, beneath which nothing is drawn again.
enum class FrameOf { TextBoxes, Panel };

QGroupBox* MakeFrame(QWidget* parent, const char* name, FrameOf holding, int left, int top, int width, int height)
{
    QGroupBox* frame = kPaintCaches && holding == FrameOf::TextBoxes ? new StillFrame(parent) : new PlainFrame(parent);
    frame->setObjectName(QLatin1String(name));
    Place(frame, left, top, width, height);
    frame->setLayoutDirection(Qt::RightToLeft);
    frame->setFocusPolicy(Qt::NoFocus);
    PaintWithWindowColour(frame);
    return frame;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    Place(label, left, top, width, height);
    label->setFont(BoxFont());
    // The captions start with their colon, which shows at the left end next
    // to the box only when the label reads left-to-right.
    label->setLayoutDirection(Qt::LeftToRight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute);
    label->setAutoFillBackground(false);
    return label;
}

// A top-level widget is a client area to Qt's accessibility, which screen
// readers do not announce as a window when it opens.
QAccessibleInterface* WindowAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String(FrmApplication::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

// Drops one leading colon, so ":(DataBase IP) نام سرور" becomes "(DataBase IP) نام سرور"; a
// caption without one comes back unchanged.
QString AccessibleCaption(const QString& caption)
{
    return caption.startsWith(u':') ? caption.mid(1) : caption;
}

} // namespace

void FrmApplication::BuildControls(std::vector<QIcon> toolbarPictures)
{
    setObjectName(QStringLiteral("FrmApplication"));
    // The window's heading is Label7, inside it.
    setWindowTitle(QString());
    KeepTitleBarEmpty(*this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Px(7395), Px(4905));
    setFont(WindowFont());
    setLayoutDirection(Qt::RightToLeft);
    setWindowIcon(WindowIcon());
    PaintWithWindowColour(this);

    txtDataBase_Type = MakeTextBox(this, "txtDataBase_Type", QStringLiteral("DataBase_Type"), 240, 2175, 975, 360);
    txtDataBase_Type->setLayoutDirection(Qt::RightToLeft);
    txtDataBase_Type->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetBoxText(txtDataBase_Type, texts::kSqlServerAuthentication);
    txtDataBase_Type->setFocusPolicy(Qt::NoFocus);
    txtDataBase_Type->hide();

    Frame2 = MakeFrame(this, "Frame2", FrameOf::TextBoxes, 75, 360, 7245, 3495);
    Frame2->setFont(BoxFont());

    chkDefaultDb = new QCheckBox(texts::kDefaultCaption, Frame2);
    chkDefaultDb->setObjectName(QStringLiteral("chkDefaultDb"));
    SetTag(chkDefaultDb, QStringLiteral("DefaultDb"));
    Place(chkDefaultDb, 4560, 2280, 1215, 375);
    chkDefaultDb->setFont(BoxFont());
    chkDefaultDb->setLayoutDirection(Qt::RightToLeft);
    // Lets the frame's window colour show through; the style would paint its own.
    chkDefaultDb->setAutoFillBackground(false);
    chkDefaultDb->setFocusPolicy(Qt::StrongFocus);
    chkDefaultDb->setAccessibleName(texts::kDefaultCaption);

    txtDataBase_Name = MakeTextBox(Frame2, "txtDataBase_Name", QStringLiteral("DataBase_Name"), 1890, 1800, 3135, 375);
    SetMaxLength(txtDataBase_Name, kDatabaseNameField.longestInput);
    txtDataBase_Name->setLayoutDirection(Qt::RightToLeft);

    Frame3 = MakeFrame(Frame2, "Frame3", FrameOf::TextBoxes, 300, 2640, 6675, 735);
    Frame3->setFont(BoxFont());

    txtUser_Password = MakeTextBox(Frame3, "txtUser_Password", QStringLiteral("User_Password"), 120, 240, 2175, 375);
    SetMaxLength(txtUser_Password, kUserPasswordField.longestInput);
    txtUser_Password->setEchoMode(QLineEdit::Password);
    MaskPasswordTextEvents();
    txtUser_Password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    txtUser_Password->setAttribute(Qt::WA_InputMethodEnabled, false);
    SetBoxText(txtUser_Password, settings_.PasswordPlaceholder);

    txtUser_Name = MakeTextBox(Frame3, "txtUser_Name", QStringLiteral("User_Name"), 3360, 240, 2175, 375);
    SetMaxLength(txtUser_Name, kUserNameField.longestInput);
    SetBoxText(txtUser_Name, texts::kDefaultUserName);

    Label4 = MakeLabel(Frame3, "Label4", texts::kPasswordLabel, 2400, 300, 1215, 255);
    Label3 = MakeLabel(Frame3, "Label3", texts::kUserNameLabel, 5655, 300, 840, 255);

    txtServer_Name = MakeTextBox(Frame2, "txtServer_Name", QStringLiteral("Server_Name"), 120, 840, 4905, 375);
    SetMaxLength(txtServer_Name, kServerNameField.longestInput);

    txtCompany_name = MakeTextBox(Frame2, "txtCompany_name", QStringLiteral("Company_name"), 120, 360, 4905, 375);
    SetMaxLength(txtCompany_name, kCompanyNameField.longestInput);
    txtCompany_name->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);

    Label5 = MakeLabel(Frame2, "Label5", texts::kDatabaseLabel, 5070, 1860, 1575, 255);
    // Lies below the frame's bottom edge, so it is clipped away.
    Label9 = MakeLabel(Frame2, "Label9", texts::kConnectionTypeLabel, 5880, 3900, 960, 255);
    Label2 = MakeLabel(Frame2, "Label2", texts::kServerLabel, 5070, 900, 2130, 255);
    Label6 = MakeLabel(Frame2, "Label6", texts::kCompanyLabel, 5070, 420, 1695, 255);

    Frame1 = MakeFrame(this, "Frame1", FrameOf::Panel, 75, 3765, 7245, 1055);

    Picture3 = new QFrame(Frame1);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Place(Picture3, 780, 290, 5605, 645);
    Picture3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture3->setLayoutDirection(Qt::RightToLeft);
    Picture3->setPalette(QPalette());
    Picture3->setAutoFillBackground(true);
    Picture3->setFocusPolicy(Qt::TabFocus);

    Toolbar1 = new Toolbar(Picture3);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Place(Toolbar1, 10, 0, 5535, 600);

    // The platform's own frame paints the title bar; the skinning component
    // keeps its place in the control collection only.
    Skinner1 = new QObject(this);
    Skinner1->setObjectName(QStringLiteral("Skinner1"));

    txtId = MakeTextBox(this, "txtId", QStringLiteral("Id"), 5040, 5310, 855, 375);
    txtId->setLayoutDirection(Qt::RightToLeft);
    txtId->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtId->setFocusPolicy(Qt::NoFocus);
    txtId->hide();

    ImageList1 = new ImageList(std::move(toolbarPictures), this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));

    txtIPAddress = new IpAddressControl(this);
    txtIPAddress->setObjectName(QStringLiteral("txtIPAddress"));
    Place(txtIPAddress, 4080, 5310, 495, 375);
    txtIPAddress->setFont(WindowFont());
    txtIPAddress->hide();

    Label7 = new QLabel(texts::kWindowTitleLabel, this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Place(Label7, 75, 15, 7245, 375);
    Label7->setFont(TitleFont());
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setLayoutDirection(Qt::RightToLeft);
    PaintWithWindowColour(Label7);

    struct ButtonDesign {
        const char* key;
        const QString& caption;
        const char* toolTip;
        int picture;
        bool shown;
    };
    const ButtonDesign buttons[] = {
        {"Exit", texts::kExitCaption, "Esc", 1, true},        {"New", texts::kNewCaption, "F2", 2, true},
        {"Save", texts::kSaveCaption, "F3", 3, true},         {"Previous", texts::kPreviousCaption, "F4", 6, true},
        {"Next", texts::kNextCaption, "F5", 7, true},         {"Search", texts::kSearchCaption, "F6", 4, false},
        {"Delete", texts::kDeleteCaption, "Ctrl+D", 5, true},
    };
    for (const auto& design : buttons)
        Toolbar1->AddButton(QLatin1String(design.key), design.caption, QLatin1String(design.toolTip),
                            ImageList1->Picture(design.picture), QSize(Px(915), Px(540)), design.shown);
    connect(Toolbar1, &Toolbar::ButtonClick, this, &FrmApplication::Toolbar1_ButtonClick);

    // The title bar stays empty: a screen reader and the desktop's list of
    // windows name the window by its heading.
    static const bool accessibleAsWindow = [] {
        QAccessible::installFactory(WindowAccessible);
        return true;
    }();
    Q_UNUSED(accessibleAsWindow);
    setAccessibleName(texts::kWindowTitleLabel);
    setAccessibleDescription(texts::kWindowTitleLabel);
    // The panel is a tab stop that shows nothing of its own: it is named as
    // the toolbar it holds, with the keys of its buttons.
    Picture3->setAccessibleName(texts::kToolbarName);
    Picture3->setAccessibleDescription(Toolbar1->accessibleDescription());

    // A screen reader speaks each box by its label's caption.
    const std::pair<QLineEdit*, const QString*> spoken[] = {
        {txtCompany_name, &texts::kCompanyLabel},   {txtServer_Name, &texts::kServerLabel},
        {txtDataBase_Name, &texts::kDatabaseLabel}, {txtUser_Name, &texts::kUserNameLabel},
        {txtUser_Password, &texts::kPasswordLabel},
    };
    for (const auto& [box, caption] : spoken)
        box->setAccessibleName(AccessibleCaption(*caption));
    Label6->setBuddy(txtCompany_name);
    Label2->setBuddy(txtServer_Name);
    Label5->setBuddy(txtDataBase_Name);
    Label3->setBuddy(txtUser_Name);
    Label4->setBuddy(txtUser_Password);

    controls_ = {txtDataBase_Type, Frame2, chkDefaultDb, txtDataBase_Name, Frame3,          txtUser_Password,
                 txtUser_Name,     Label4, Label3,       txtServer_Name,   txtCompany_name, Label5,
                 Label9,           Label2, Label6,       Frame1,           Picture3,        Toolbar1,
                 Skinner1,         txtId,  ImageList1,   txtIPAddress,     Label7};

    QWidget* tabOrder[] = {txtCompany_name, txtServer_Name,   txtDataBase_Name, chkDefaultDb,
                           txtUser_Name,    txtUser_Password, Picture3,         Toolbar1};
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);

    // The boxes on the frames draw their panels from pictures. Made last,
    // so that the window deletes the style after the boxes that use it.
    if (!kPaintCaches)
        return;
    auto* panels = new StillPanelStyle;
    panels->setParent(this);
    for (QLineEdit* box : {txtCompany_name, txtServer_Name, txtDataBase_Name, txtUser_Name, txtUser_Password})
        box->setStyle(panels);
}

} // namespace quorlan

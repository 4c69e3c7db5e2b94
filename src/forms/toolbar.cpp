#include "forms/toolbar.h"

#include "store/app_error.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace quorlan {

namespace {

// Qt knows its own QToolBar as a toolbar and any other widget as a plain
// client area, which a screen reader does not name as a toolbar.
QAccessibleInterface* ToolbarAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String(Toolbar::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::ToolBar);
}

} // namespace

ToolbarButton::ToolbarButton(const QString& key, QWidget* parent) : QToolButton(parent), key_(key)
{
    // The toolbar itself is the tab stop; its buttons answer the mouse and
    // the shortcut keys.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
}

void ToolbarButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The blanks on both sides of a caption centre it and draw nothing. Where
    // they come out wider (Windows' font engine measures the face otherwise
    // than Debian's), the caption with them no longer fits and Qt would
    // draw "..." in its place.
    option.text = option.text.trimmed();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

Toolbar::Toolbar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    setFocusPolicy(Qt::TabFocus);
    static const bool accessibleAsToolbar = [] {
        QAccessible::installFactory(ToolbarAccessible);
        return true;
    }();
    Q_UNUSED(accessibleAsToolbar);
}

ToolbarButton* Toolbar::AddButton(const QString& key, const QString& caption, const QString& toolTip,
                                  const QIcon& picture, QSize size, bool shown)
{
    auto* button = new ToolbarButton(key, this);
    button->setObjectName(QStringLiteral("Toolbar1_") + key);
    button->setText(caption);
    button->setToolTip(toolTip);
    button->setIcon(picture);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(size);
    button->setAccessibleName(caption.trimmed());
    button->setAccessibleDescription(toolTip);
    button->setVisible(shown);
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->insertWidget(row->count() - 1, button);
    connect(button, &QToolButton::clicked, this, [this, button] { emit ButtonClick(button); });
    buttons_.push_back(button);
    DescribeButtons();
    return button;
}

void Toolbar::DescribeButtons()
{
    QStringList captions;
    QStringList keys;
    for (const ToolbarButton* button : buttons_) {
        if (button->isHidden())
            continue;
        captions << button->accessibleName();
        keys << button->toolTip() + u' ' + button->accessibleName();
    }
    const QString separator = QStringLiteral(u"\u060C ");
    setAccessibleName(captions.join(separator));
    setAccessibleDescription(keys.join(separator));
}

ToolbarButton& Toolbar::Buttons(int index) const
{
    if (index < 1 || index > Count())
        throw AppError(ErrorNumber::IndexOutOfBounds, QStringLiteral("Index out of bounds"));
    return *buttons_[index - 1];
}

void Toolbar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!hasFocus())
        return;
    // Show the keyboard user where the focus is.
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // One pixel in on each side: a bar of 200 x 40 gets a focus frame of 198 x 38.
    option.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

} // namespace quorlan

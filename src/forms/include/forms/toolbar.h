#pragma once

#include <QToolButton>
#include <QWidget>

#include <vector>

namespace quorlan {

// A toolbar button told apart by its Key.
class ToolbarButton : public QToolButton {
    Q_OBJECT
public:
    ToolbarButton(const QString& key, QWidget* parent);
    const QString& Key() const { return key_; }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString key_;
};

// A row of keyed buttons; every click reaches one ButtonClick signal. The
// row takes the focus in the buttons' stead, so a screen reader knows it
// as a toolbar named by its buttons' captions, and its description gives
// each button's key, as the tool tips give it to a mouse user.
class Toolbar : public QWidget {
    Q_OBJECT
public:
    explicit Toolbar(QWidget* parent);

    ToolbarButton* AddButton(const QString& key, const QString& caption, const QString& toolTip, const QIcon& picture,
                             QSize size, bool shown);
    // Buttons by 1-based index.
    ToolbarButton& Buttons(int index) const;
    int Count() const { return static_cast<int>(buttons_.size()); }

signals:
    void ButtonClick(quorlan::ToolbarButton* button);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DescribeButtons();

    std::vector<ToolbarButton*> buttons_;
};

} // namespace quorlan

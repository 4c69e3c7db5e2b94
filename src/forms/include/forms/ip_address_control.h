#pragma once

#include <QString>
#include <QWidget>

namespace quorlan {

// Stands in for the address entry control that receives the trimmed server
// name on start-up and save. It starts empty; nothing reads it back; it keeps
// what it is given.
class IpAddressControl : public QWidget {
public:
    explicit IpAddressControl(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }
    const QString& Text() const { return text_; }
    void SetText(const QString& text) { text_ = text; }

private:
    QString text_;
};

} // namespace quorlan

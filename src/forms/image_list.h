#pragma once

#include <QIcon>
#include <QObject>

#include <vector>

class QStyle;

namespace quorlan {

// The toolbar's seven pictures, numbered from 1, at the one size shown.
class ImageList : public QObject {
    Q_OBJECT
public:
    static constexpr QSize kShownSize{16, 16};
    ImageList(const QStyle& style, QObject* parent);
    const QIcon& Picture(int index) const;
    int Count() const { return static_cast<int>(pictures_.size()); }

private:
    std::vector<QIcon> pictures_;
};

} // namespace quorlan

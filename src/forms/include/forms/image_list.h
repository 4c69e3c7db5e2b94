#pragma once

#include <QIcon>
#include <QObject>

#include <vector>

class QStyle;

namespace quorlan {

// The style's own pictures for the toolbar, at the one size shown: exit,
// new, save, search, delete, previous, next. Qt makes pictures on the GUI
// thread only.
std::vector<QIcon> StandardToolbarPictures(const QStyle& style);

// The toolbar's pictures, numbered from 1.
class ImageList : public QObject {
    Q_OBJECT
public:
    static constexpr QSize kShownSize{16, 16};
    ImageList(std::vector<QIcon> pictures, QObject* parent);
    const QIcon& Picture(int index) const;
    int Count() const { return static_cast<int>(pictures_.size()); }

private:
    std::vector<QIcon> pictures_;
};

} // namespace quorlan

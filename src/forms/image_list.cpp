#include "forms/image_list.h"

#include "store/app_error.h"

#include <QStyle>

namespace quorlan {

std::vector<QIcon> StandardToolbarPictures(const QStyle& style)
{
    const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_DialogCloseButton,      QStyle::SP_FileIcon,  QStyle::SP_DialogSaveButton,
        QStyle::SP_FileDialogContentsView, QStyle::SP_TrashIcon, QStyle::SP_ArrowBack,
        QStyle::SP_ArrowForward,
    };
    // Only the size the toolbar shows is kept: the style's icons also hold
    // 32 and 128 pixel images, a fifth of a megabyte that nothing draws.
    std::vector<QIcon> shown;
    for (const auto picture : pictures)
        shown.push_back(QIcon(style.standardIcon(picture).pixmap(ImageList::kShownSize)));
    return shown;
}

ImageList::ImageList(std::vector<QIcon> pictures, QObject* parent) : QObject(parent), pictures_(std::move(pictures)) {}

// Index 1 gives pictures_[0] and 7 gives pictures_[6]; 0 or 8 throws. The reference points into
// the list's own vector, so it must not outlive the list.
const QIcon& ImageList::Picture(int index) const
{
    if (index < 1 || index > Count())
        throw AppError(ErrorNumber::IndexOutOfBounds, QStringLiteral("Index out of bounds"));
    return pictures_[index - 1];
}

} // namespace quorlan

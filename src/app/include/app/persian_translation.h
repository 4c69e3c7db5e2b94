#pragma once

class QCoreApplication;

namespace quorlan {

// Qt's own Persian texts for Qt's buttons and menus (بله, نه, ...);
// without the translation file the English texts stay.
void InstallPersianToolkitTranslation(QCoreApplication& app);

} // namespace quorlan

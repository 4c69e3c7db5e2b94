#pragma once

class QCoreApplication;

namespace quorlan {

// Qt's own Persian texts for the toolkit's buttons and menus (بله, نه, ...);
// without the translation file the English texts stay.
void InstallPersianToolkitTranslation(QCoreApplication& app);

} // namespace quorlan

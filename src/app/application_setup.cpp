#include "app/application_setup.h"

#include "app/persian_translation.h"
#include "forms/window_fonts.h"

#include <QApplication>

namespace quorlan {

void SetUpWindowApplication(QApplication& app)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    InstallPersianToolkitTranslation(app);
    InstallWindowFonts(app, QApplication::applicationDirPath() + QStringLiteral("/fonts"));
}

} // namespace quorlan

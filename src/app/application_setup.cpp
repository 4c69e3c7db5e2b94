#include "app/application_setup.h"

#include "app/persian_translation.h"
#include "forms/image_list.h"
#include "forms/window_fonts.h"
#include "platform/font_configuration.h"
#include "platform/work_beside.h"

#include <QApplication>

namespace quorlan {

std::vector<QIcon> SetUpWindowApplication(QApplication& app, FontConfigurationAhead& fontConfiguration)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    InstallPersianToolkitTranslation(app);
    // Qt fills its font database at the first font asked for and reads the
    // icon theme's index at the first picture looked up, each several
    // milliseconds of the start, and sorts the faces each font falls back to
    // at its first text. The font database may be used from any thread,
    // pictures only on this one: the two are done side by side.
    const QString shippedFonts = QApplication::applicationDirPath() + QStringLiteral("/fonts");
    WorkBeside<void> fontsAdded([shippedFonts, &fontConfiguration] {
        fontConfiguration.Wait();
        AddShippedFonts(shippedFonts);
        SubstituteMissingFaces();
        FindFallbackFaces();
    });
    std::vector<QIcon> toolbarPictures = StandardToolbarPictures(*app.style());
    fontsAdded.Get();
    UseWindowFonts(app);
    return toolbarPictures;
}

} // namespace quorlan

#include "app/application_setup.h"

#include "app/persian_translation.h"
#include "forms/image_list.h"
#include "forms/window_fonts.h"
#include "platform/font_configuration.h"
#include "platform/work_beside.h"

#include <QApplication>

namespace quorlan {

WindowApplication SetUpWindowApplication(QApplication& app, FontConfigurationAhead& fontConfiguration)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    InstallPersianToolkitTranslation(app);
    // Qt fills its font database at the first font asked for and reads the
    // icon theme's index at the first picture looked up, each several
    // milliseconds of the start, and sorts the faces each font falls back to
    // at its first text. The font database may be used from any thread,
    // pictures only on this one: the two are done side by side. No text may
    // be laid out before the faces are added and substituted, which this
    // thread waits for; the sorting goes on while the window is made, and a
    // text that needs a sort not yet made waits for it in Qt's font database
    // (which holds one lock for it) or makes the same itself.
    const QString shippedFonts = QApplication::applicationDirPath() + QStringLiteral("/fonts");
    std::promise<void> facesAdded;
    std::future<void> added = facesAdded.get_future();
    WindowApplication set;
    set.fallbacksSorted = std::make_unique<WorkBeside<void>>(
        [shippedFonts, &fontConfiguration, facesAdded = std::move(facesAdded)]() mutable {
            fontConfiguration.Wait();
            AddShippedFonts(shippedFonts);
            SubstituteMissingFaces();
            facesAdded.set_value();
            FindFallbackFaces();
        });
    set.toolbarPictures = StandardToolbarPictures(*app.style());
    added.wait();
    UseWindowFonts(app);
    return set;
}

} // namespace quorlan

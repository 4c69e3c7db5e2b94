#include "app/persian_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quorlan {

void InstallPersianToolkitTranslation(QCoreApplication& app)
{
    // Parented to the application, which removes it when either goes.
    auto* translator = new QTranslator(&app);
#ifdef Q_OS_WIN
    // Built into the program: Windows has no Qt of its own.
    const QString folder = QStringLiteral(":/translations");
#else
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    if (translator->load(QStringLiteral("qtbase_fa"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace quorlan

#include "forms/window_fonts.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QRawFont>

#include <algorithm>

namespace quorlan {

namespace {

QFont Font(const char* family, double points, bool bold)
{
    QFont font(QString::fromLatin1(family));
    // Set apart because QFont's constructor takes whole points; 9.75 would be cut to 9 there.
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

QFont WindowFont()
{
    return Font("Titr", 9.75, true);
}

QFont BoxFont()
{
    return Font("Tahoma", 9.75, false);
}

QFont TitleFont()
{
    return Font("Tahoma", 11.25, true);
}

QStringList AddShippedFonts(const QString& folder)
{
    // A face the system has stays the system's alone: added again, Qt tells
    // the two apart by their foundries ("Titr [farsiweb]"), and a font that
    // asks for "Titr" finds neither.
    const QStringList systemFamilies = QFontDatabase::families();
    QStringList families;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(name));
        const QStringList added = QFontDatabase::applicationFontFamilies(id);
        if (std::any_of(added.begin(), added.end(),
                        [&](const QString& family) { return systemFamilies.contains(family); })) {
            QFontDatabase::removeApplicationFont(id);
            continue;
        }
        for (const QString& family : added) {
            if (!families.contains(family))
                families << family;
        }
    }
    return families;
}

void SubstituteMissingFaces()
{
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        QFont::insertSubstitutions(
            QStringLiteral("Tahoma"),
            {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("DejaVu Sans")});
    if (!QFontDatabase::families().contains(QStringLiteral("Titr")))
        QFont::insertSubstitutions(QStringLiteral("Titr"),
                                   {QStringLiteral("Noto Sans Arabic"), QStringLiteral("DejaVu Sans")});
}

void FindFallbackFaces()
{
    // Qt sorts them as it loads a font for a script, and keeps them for every
    // thread by family, style and script: the title's font is the boxes'
    // family. Loaded, not laid out: what this thread lays out is its own.
    for (const QFont& font : {WindowFont(), BoxFont()}) {
        for (const auto system : {QFontDatabase::Latin, QFontDatabase::Arabic})
            QRawFont::fromFont(font, system);
    }
}

void UseWindowFonts(QApplication& app)
{
    app.setFont(BoxFont());
}

} // namespace quorlan

#include "forms/window_fonts.h"

#include <QApplication>
#include <QFontDatabase>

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

void InstallWindowFonts(QApplication& app)
{
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic"),
                                    QStringLiteral("DejaVu Sans")});
    if (!QFontDatabase::families().contains(QStringLiteral("Titr")))
        QFont::insertSubstitutions(QStringLiteral("Titr"),
                                   {QStringLiteral("Noto Sans Arabic"), QStringLiteral("DejaVu Sans")});
    app.setFont(BoxFont());
}

} // namespace quorlan

#pragma once

#include <QFont>
#include <QStringList>

class QApplication;
class QString;

namespace quorlan {

QFont WindowFont(); // "Titr" 9.75 pt bold
QFont BoxFont(); // "Tahoma" 9.75 pt
QFont TitleFont(); // "Tahoma" 11.25 pt bold

// Adds each face file (*.ttf) in FOLDER whose family the system lacks to the
// application's fonts and returns the families added. The Windows package
// installs Titr and the Noto faces into the folder "fonts" beside the
// program, since Windows has Tahoma but none of them; the Debian package
// depends on the font packages instead and installs no such folder. Uses only
// Qt's font database, which any thread may use.
QStringList AddShippedFonts(const QString& folder);

// Where Tahoma or Titr is missing, faces that shape Persian well stand in for
// it. After AddShippedFonts, before any text is laid out; on any thread, while
// no other uses fonts.
void SubstituteMissingFaces();

// Has Qt find, once for the whole program, the faces the window's fonts fall
// back to for Persian and for Latin text: fontconfig sorts every face the
// system has for each, milliseconds that the GUI thread's first texts would
// otherwise spend. After SubstituteMissingFaces; on any thread.
void FindFallbackFaces();

// The application font is set explicitly, since left alone Qt picks a serif
// face for Latin text on some desktops. After SubstituteMissingFaces, on the
// GUI thread, before any text is laid out.
void UseWindowFonts(QApplication& app);

} // namespace quorlan

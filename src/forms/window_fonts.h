#pragma once

#include <QFont>

class QApplication;

namespace quorlan {

QFont WindowFont();   // "Titr" 9.75 pt bold
QFont BoxFont();      // "Tahoma" 9.75 pt
QFont TitleFont();    // "Tahoma" 11.25 pt bold

// Where Tahoma is missing, faces that shape Persian well stand in for it;
// the application font is set explicitly, since left alone Qt picks a serif
// face for Latin text on some desktops.
void InstallWindowFonts(QApplication& app);

} // namespace quorlan

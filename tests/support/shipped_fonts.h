#pragma once

#include "forms/window_fonts.h"

#include <QApplication>
#include <QString>

namespace quorlan::test_support {

// The folder "fonts" beside the built programs, as the Windows package
// installs it beside the installed ones.
inline QString ShippedFontsFolder()
{
    return QStringLiteral(QUORLAN_BIN_DIR "/fonts");
}

// The window's fonts as a start sets them up, from the shipped folder.
inline void InstallShippedWindowFonts()
{
    AddShippedFonts(ShippedFontsFolder());
    SubstituteMissingFaces();
    UseWindowFonts(*qApp);
}

} // namespace quorlan::test_support

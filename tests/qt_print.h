#pragma once

#include <QString>
#include <ostream>

// Lets GoogleTest print Qt strings readably, Persian included.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

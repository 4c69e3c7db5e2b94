#pragma once

#include <QString>

namespace quorlan {

// Removes spaces (U+0020) at both ends and nothing else: a tab or a
// non-breaking space is content.
inline QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace quorlan

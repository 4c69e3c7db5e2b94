#pragma once

#include "platform/code_page.h"

#include <QString>

namespace quorlan {

// Each UTF-16 code unit becomes its code-page code, exclusive-or the key,
// and back: the transformation is its own inverse, so both names run it.
QString EncodePassword(const QString& password, quint8 key, const AnsiCodePage& codePage = SystemAnsiCodePage());
QString DecodePassword(const QString& storedForm, quint8 key, const AnsiCodePage& codePage = SystemAnsiCodePage());

// Whether every character of the password survives scrambling unchanged.
bool IsStorablePassword(const QString& password, const AnsiCodePage& codePage = SystemAnsiCodePage());

} // namespace quorlan

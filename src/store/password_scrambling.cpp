/*
 * Scrambles and restores stored passwords through one function, since a second exclusive-or with
 * the same key cancels the first: 0x41 with key 0x05 gives 0x44, which gives 0x41 again.
 */
#include "store/password_scrambling.h"

namespace quorlan {

namespace {

QString Scramble(const QString& input, quint8 key, const AnsiCodePage& codePage)
{
    QString result;
    result.reserve(input.size());
    for (const QChar ch : input)
        result += codePage.FromCode(codePage.ToCode(ch.unicode()) ^ key);
    return result;
}

} // namespace

QString EncodePassword(const QString& password, quint8 key, const AnsiCodePage& codePage)
{
    return Scramble(password, key, codePage);
}

QString DecodePassword(const QString& storedForm, quint8 key, const AnsiCodePage& codePage)
{
    return Scramble(storedForm, key, codePage);
}

// Stops at the first code unit the code page lacks; an empty password passes.
bool IsStorablePassword(const QString& password, const AnsiCodePage& codePage)
{
    for (const QChar ch : password) {
        if (!codePage.CanRepresent(ch.unicode()))
            return false;
    }
    return true;
}

} // namespace quorlan

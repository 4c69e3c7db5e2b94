// apply's passwords file as anyone may write it: every password taken is
// one the window could store and survives scrambling.
#include "settings_db/apply_input.h"
#include "store/config_text_fields.h"
#include "store/password_scrambling.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QStringList refusals;
    const auto passwords = quorlan::ReadPasswords(device, QStringLiteral("passwords.json"), refusals);
    for (const auto& [id, password] : passwords) {
        if (password.size() > quorlan::kUserPasswordField.longestInput || !quorlan::IsStorablePassword(password))
            std::abort();
        if (!(quorlan::DecodePassword(quorlan::EncodePassword(password, 0x5A), 0x5A) == password))
            std::abort();
    }
    return 0;
}

// apply's rows file (IN.json) as anyone may write it: read, or refused in
// lines of their own, each row kept holding only texts a text box can.
#include "settings_db/apply_input.h"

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
    const std::vector<quorlan::InputRow> rows = quorlan::ReadInputRows(device, QStringLiteral("IN.json"), refusals);
    for (const QString& refusal : refusals) {
        if (refusal.isEmpty() || refusal.contains(u'\n'))
            std::abort();
    }
    for (const quorlan::InputRow& row : rows) {
        for (const auto& text : row.Texts) {
            if (text && text->kind() == quorlan::Variant::Kind::Text && !QStringView(text->text()).isValidUtf16())
                std::abort();
        }
    }
    return 0;
}

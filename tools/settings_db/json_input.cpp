#include "json_input.h"

#include <QStringDecoder>

#include <openssl/crypto.h>
#include <rapidjson/error/en.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace quorlan {

namespace {

// As much as the C library's own buffered reading takes at a time.
constexpr qsizetype kBufferBytes = 64 * 1024;

// Each block begins with its size, for the wipe at Free.
constexpr size_t kHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t) : sizeof(size_t);

} // namespace

DeviceStream::DeviceStream(QIODevice& device) : device_(device), buffer_(kBufferBytes + 1, '\0')
{
    Fill();
}

DeviceStream::~DeviceStream()
{
    OPENSSL_cleanse(buffer_.data(), static_cast<size_t>(buffer_.size()));
}

void DeviceStream::Fill()
{
    if (last_)
        consumed_ += static_cast<size_t>(last_ - buffer_.constData());
    char* const start = buffer_.data();
    OPENSSL_cleanse(start, static_cast<size_t>(buffer_.size()));
    const qint64 got = device_.read(start, kBufferBytes);
    if (got < 0)
        readError_ = device_.errorString();
    const qsizetype kept = got > 0 ? static_cast<qsizetype>(got) : 0;
    current_ = start;
    last_ = start + kept;
    if (kept == 0) {
        ended_ = true;
        *(start + kept) = '\0';
    }
}

void* WipingAllocator::Malloc(size_t size)
{
    if (size == 0)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
    if (!block)
        throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    return block + kHeader;
}

void* WipingAllocator::Realloc(void* original, size_t originalSize, size_t newSize)
{
    if (newSize == 0) {
        Free(original);
        return nullptr;
    }
    // Never in place: the old block is wiped before it goes back.
    void* const moved = Malloc(newSize);
    if (original) {
        std::memcpy(moved, original, originalSize < newSize ? originalSize : newSize);
        Free(original);
    }
    return moved;
}

void WipingAllocator::Free(void* pointer)
{
    if (!pointer)
        return;
    unsigned char* const block = static_cast<unsigned char*>(pointer) - kHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    OPENSSL_cleanse(block, kHeader + size);
    std::free(block);
}

QString JsonFailure(rapidjson::ParseErrorCode code, size_t offset)
{
    // "Invalid value." as "invalid value".
    QString reason = QString::fromLatin1(rapidjson::GetParseError_En(code));
    if (reason.endsWith(u'.'))
        reason.chop(1);
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    return QStringLiteral("%1 at byte %2").arg(reason).arg(offset);
}

QString Utf8Text(const char* text, size_t length)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = decoder(QByteArrayView(text, static_cast<qsizetype>(length)));
    // The decoder makes room for a character a byte; the rows kept hold
    // only their characters.
    decoded.squeeze();
    return decoded;
}

bool HoldsLoneSurrogate(const char* text, size_t length)
{
    // U+D800 to U+DFFF are ED A0 80 to ED BF BF.
    for (size_t i = 0; i + 1 < length; ++i) {
        if (static_cast<unsigned char>(text[i]) == 0xED && static_cast<unsigned char>(text[i + 1]) >= 0xA0)
            return true;
    }
    return false;
}

} // namespace quorlan

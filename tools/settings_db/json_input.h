#pragma once

// What apply's readers share to read a JSON text as it comes, through
// RapidJSON's SAX reader: the bytes from a Qt device a buffer at a time,
// the reader's own memory wiped when it is given back (it holds passwords),
// and a failed parse told in a line.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <rapidjson/reader.h>

#include <cstddef>

namespace quorlan {

// RapidJSON's input stream over a device: a buffer of the device's bytes at
// a time, so memory stays the same however long the text. The reader takes
// '\0' for the end, so a NUL byte stops it too: AtEnd tells the two apart.
// The buffer is wiped when it is refilled and at the end.
class DeviceStream {
public:
    using Ch = char;

    explicit DeviceStream(QIODevice& device);
    ~DeviceStream();
    DeviceStream(const DeviceStream&) = delete;
    DeviceStream& operator=(const DeviceStream&) = delete;

    Ch Peek() const { return *current_; }
    Ch Take()
    {
        const Ch c = *current_;
        Advance();
        return c;
    }
    size_t Tell() const { return consumed_ + static_cast<size_t>(current_ - buffer_.constData()); }

    // The reader never writes into its input.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }

    // Every byte of the device has been taken, rather than a NUL byte found.
    bool AtEnd() const { return ended_ && current_ == last_; }
    // The device's reason when a read failed; empty otherwise.
    const QString& ReadError() const { return readError_; }

private:
    void Advance()
    {
        if (current_ < last_)
            ++current_;
        if (current_ == last_ && !ended_)
            Fill();
    }
    void Fill();

    QIODevice& device_;
    QByteArray buffer_;
    const char* current_ = nullptr;
    const char* last_ = nullptr;   // one past the bytes read; '\0' there once the device has ended
    size_t consumed_ = 0;   // bytes before the buffer's
    bool ended_ = false;
    QString readError_;
};

// The reader's memory (its stack of the text being read): from the C
// library, wiped before it is given back, and std::bad_alloc when there is
// none, which the program's boundary tells; RapidJSON's own allocator
// would go on with a null pointer.
class WipingAllocator {
public:
    static const bool kNeedFree = true;
    void* Malloc(size_t size);
    void* Realloc(void* original, size_t originalSize, size_t newSize);
    static void Free(void* pointer);
};

using JsonReader = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, WipingAllocator>;

// How the reader is asked to read: UTF-8 checked, without recursion (a deep
// nesting costs memory, not the stack), one value and only white space after it.
constexpr unsigned kJsonParseFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;

// "unterminated string at byte 12": RapidJSON's reason for a failed parse,
// in the words of the rest of the line.
QString JsonFailure(rapidjson::ParseErrorCode code, size_t offset);

// A text that a \u escape made into UTF-8 of a lone UTF-16 surrogate, which
// RapidJSON writes as it is (a raw text is checked as it is read): no
// text box could hold it.
bool HoldsLoneSurrogate(const char* text, size_t length);

} // namespace quorlan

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
    const char* last_ = nullptr; // one past the bytes read; '\0' there once the device has ended
    size_t consumed_ = 0; // bytes before the buffer's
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

} // namespace quorlan

namespace rapidjson::internal {

// The reader's stack on the memory above. RapidJSON 1.1.0's own adds to a
// null pointer at its first push, which the sanitizers rightly stop on;
// this one, with the members the reader uses, does not.
template <>
class Stack<quorlan::WipingAllocator> {
public:
    Stack(quorlan::WipingAllocator*, size_t initialCapacity) : initialCapacity_(initialCapacity) {}
    ~Stack() { quorlan::WipingAllocator::Free(stack_); }
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    void Clear() { top_ = stack_; }
    template <typename T>
    T* Push(size_t count = 1)
    {
        const size_t bytes = sizeof(T) * count;
        if (static_cast<size_t>(end_ - top_) < bytes)
            Expand(bytes);
        T* const pushed = reinterpret_cast<T*>(top_);
        top_ += bytes;
        return pushed;
    }
    template <typename T>
    T* Pop(size_t count)
    {
        top_ -= sizeof(T) * count;
        return reinterpret_cast<T*>(top_);
    }
    template <typename T>
    T* Top()
    {
        return reinterpret_cast<T*>(top_ - sizeof(T));
    }
    size_t GetSize() const { return static_cast<size_t>(top_ - stack_); }

private:
    void Expand(size_t bytes)
    {
        const size_t size = GetSize();
        const size_t capacity = static_cast<size_t>(end_ - stack_);
        size_t grown = stack_ ? capacity + (capacity + 1) / 2 : initialCapacity_;
        if (grown < size + bytes)
            grown = size + bytes;
        stack_ = static_cast<char*>(allocator_.Realloc(stack_, capacity, grown));
        top_ = stack_ + size;
        end_ = stack_ + grown;
    }

    quorlan::WipingAllocator allocator_;
    char* stack_ = nullptr;
    char* top_ = nullptr;
    char* end_ = nullptr;
    size_t initialCapacity_;
};

} // namespace rapidjson::internal

namespace quorlan {

using JsonReader = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, WipingAllocator>;

// How the reader is asked to read: UTF-8 checked, without recursion (a deep
// nesting costs memory, not the stack), one value and only white space after it.
constexpr unsigned kJsonParseFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;

// "unterminated string at byte 12": RapidJSON's reason for a failed parse,
// in the words of the rest of the line.
QString JsonFailure(rapidjson::ParseErrorCode code, size_t offset);

// A text the reader decoded (checked UTF-8) as Qt's text, every character
// kept: Qt's fromUtf8 takes a leading U+FEFF for a byte order mark and drops it.
QString Utf8Text(const char* text, size_t length);

// A text that a \u escape made into UTF-8 of a lone UTF-16 surrogate, which
// RapidJSON writes as it is (a raw text is checked as it is read): no
// text box could hold it.
bool HoldsLoneSurrogate(const char* text, size_t length);

} // namespace quorlan

// Reading and writing the packed little-endian images of files and packets.
//
// A record has one field list that serves both directions:
//     template <class Stream> void fields(Stream& s, wall& w) { s(w.segnum, w.sidenum); s.pad(2); }
// A field may be an integer or enum (stored at its own width), a bool (one byte), another record, or an array or span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <type_traits>
#include <vector>

template <class T>
concept StoredNumber = std::is_integral_v<T> || std::is_enum_v<T>;
template <class T>
concept StoredArray = requires(T& array) {
    std::data(array) + std::size(array);
};

// Bounded, and remembers failure: past the end every field reads as zero. Read straight through, then ask ok().
class ByteReader {
public:
    static constexpr bool reading = true;

    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    template <class... Fields> void operator()(Fields&&... values) { (field(values), ...); }

    template <class T> T read() {
        T value{};
        field(value);
        return value;
    }

    // A field that is stored at another width than it has in memory: s.template as<int16_t>(segnum).
    template <class Stored, class T> void as(T& value) { value = static_cast<T>(read<Stored>()); }

    // The next bytes, in place; empty when fewer are left.
    std::span<const uint8_t> take(size_t count) {
        if (count > remaining()) {
            ran_out_ = ran_out_ || !failed_;
            fail();
            return {};
        }
        position_ += count;
        return bytes_.subspan(position_ - count, count);
    }

    void pad(size_t count) { take(count); }

    void seek(size_t position) {
        if (failed_ || position > bytes_.size())
            fail();
        else
            position_ = position;
    }

    // For a decoder that finds a value it must refuse.
    void fail() {
        failed_ = true;
        position_ = bytes_.size();
    }

    bool ok() const { return !failed_; }
    // Whether it failed for want of bytes, rather than at a value that a decoder refused.
    bool ran_out() const { return ran_out_; }
    size_t position() const { return position_; }
    size_t size() const { return bytes_.size(); }
    size_t remaining() const { return bytes_.size() - position_; }

private:
    template <class T> void field(T& value) {
        if constexpr (StoredNumber<T>) {
            value = static_cast<T>(number(sizeof(T)));
        } else if constexpr (StoredArray<T>) {
            for (auto& element : value)
                field(element);
        } else {
            fields(*this, value);
        }
    }

    uint64_t number(size_t width) {
        const auto bytes = take(width);
        uint64_t value = 0;
        for (size_t i = 0; i < bytes.size(); ++i)
            value |= uint64_t{bytes[i]} << (8 * i);
        return value;
    }

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    bool failed_ = false;
    bool ran_out_ = false;
};

// Writes into a buffer of its own, which grows, or into the caller's, which never allocates and fails when it is full.
class ByteWriter {
public:
    static constexpr bool reading = false;

    ByteWriter() = default;
    explicit ByteWriter(std::span<uint8_t> buffer) : buffer_(buffer), grows_(false) {}
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    template <class... Fields> void operator()(const Fields&... values) { (field(values), ...); }

    template <class Stored, class T> void as(const T& value) { field(static_cast<Stored>(value)); }

    void pad(size_t count) {
        for (uint8_t& byte : claim(count))
            byte = 0;
    }

    void clear() {
        position_ = 0;
        failed_ = false;
    }

    bool ok() const { return !failed_; }
    size_t position() const { return position_; }
    std::span<const uint8_t> bytes() const { return buffer_.first(position_); }

private:
    template <class T> void field(const T& value) {
        if constexpr (StoredNumber<T>) {
            number(static_cast<uint64_t>(value), sizeof(T));
        } else if constexpr (StoredArray<T>) {
            for (const auto& element : value)
                field(element);
        } else {
            fields(*this, const_cast<T&>(value)); // the list is shared with the reader, but only read from here
        }
    }

    void number(uint64_t value, size_t width) {
        for (uint8_t& byte : claim(width)) {
            byte = static_cast<uint8_t>(value);
            value >>= 8;
        }
    }

    std::span<uint8_t> claim(size_t count) {
        if (failed_ || (count > buffer_.size() - position_ && !grow(count)))
            return {};
        position_ += count;
        return buffer_.subspan(position_ - count, count);
    }

    bool grow(size_t count);

    std::vector<uint8_t> storage_;
    std::span<uint8_t> buffer_;
    size_t position_ = 0;
    bool grows_ = true;
    bool failed_ = false;
};

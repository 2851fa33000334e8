#pragma once
// A length-prefixed text of fixed capacity: one length byte 0..N followed by N character
// bytes, the same image in memory and in files. Assignment cuts to the capacity and leaves
// the bytes behind the new length as they were, so a record written back to a file keeps
// them. Characters are code page 437 bytes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

template <std::size_t N> struct LenStr {
    static_assert(N >= 1 && N <= 255, "a length byte holds 0..255");

    std::uint8_t length = 0;
    std::array<char, N> chars{};

    static constexpr std::size_t capacity = N;

    constexpr LenStr() = default;
    constexpr LenStr(std::string_view text) { Assign(text); } // NOLINT: implicit like a Pascal string
    constexpr LenStr(const char* text) { Assign(std::string_view(text)); } // NOLINT: as above
    template <std::size_t M> constexpr LenStr(const LenStr<M>& other) { Assign(other.View()); }

    constexpr LenStr& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    constexpr LenStr& operator=(const char* text) {
        Assign(std::string_view(text));
        return *this;
    }
    template <std::size_t M> constexpr LenStr& operator=(const LenStr<M>& other) {
        if (static_cast<const void*>(&other) != static_cast<const void*>(this)) {
            Assign(other.View());
        }
        return *this;
    }

    // Stores the text cut to the capacity; bytes behind it are kept.
    constexpr void Assign(std::string_view text) {
        const std::size_t n = std::min(text.size(), N);
        for (std::size_t i = 0; i < n; ++i) {
            chars[i] = text[i];
        }
        length = static_cast<std::uint8_t>(n);
    }

    constexpr std::size_t Length() const { return std::min<std::size_t>(length, N); }
    constexpr bool Empty() const { return Length() == 0; }
    constexpr std::string_view View() const { return {chars.data(), Length()}; }
    operator std::string_view() const { return View(); } // NOLINT: reads like a Pascal string

    // 1-based character access as the algorithms count; no check beyond the capacity.
    constexpr char At(std::size_t position) const { return chars[position - 1]; }
    constexpr char& At(std::size_t position) { return chars[position - 1]; }

    constexpr void Clear() { length = 0; }

    // Appends what fits; the rest is lost.
    constexpr void Append(std::string_view text) {
        const std::size_t room = N - Length();
        const std::size_t n = std::min(room, text.size());
        for (std::size_t i = 0; i < n; ++i) {
            chars[Length() + i] = text[i];
        }
        length = static_cast<std::uint8_t>(Length() + n);
    }
    constexpr void Append(char c) { Append(std::string_view(&c, 1)); }

    // Inserts at a 1-based position (Length()+1 appends); the text is cut to the capacity.
    constexpr void Insert(std::size_t position, char c) {
        const std::size_t len = Length();
        if (position < 1 || position > len + 1) {
            return;
        }
        const std::size_t newLen = std::min(len + 1, N);
        for (std::size_t i = newLen; i > position; --i) {
            chars[i - 1] = chars[i - 2];
        }
        if (position <= N) {
            chars[position - 1] = c;
        }
        length = static_cast<std::uint8_t>(newLen);
    }

    // Deletes count characters from a 1-based position; nothing outside the text.
    constexpr void Delete(std::size_t position, std::size_t count = 1) {
        const std::size_t len = Length();
        if (position < 1 || position > len || count == 0) {
            return;
        }
        count = std::min(count, len - position + 1);
        for (std::size_t i = position - 1; i + count < len; ++i) {
            chars[i] = chars[i + count];
        }
        length = static_cast<std::uint8_t>(len - count);
    }

    // Cuts a length byte read from a file to the capacity.
    constexpr void ClampLength() {
        if (length > N) {
            length = static_cast<std::uint8_t>(N);
        }
    }

    friend constexpr bool operator==(const LenStr& a, const LenStr& b) {
        return a.View() == b.View();
    }
    friend constexpr bool operator==(const LenStr& a, std::string_view b) { return a.View() == b; }
    friend constexpr bool operator==(const LenStr& a, const char* b) {
        return a.View() == std::string_view(b);
    }
};

// The length is clamped on every read, so an oversized length byte never reaches a reader.
static_assert(sizeof(LenStr<4>) == 5);
static_assert(sizeof(LenStr<255>) == 256);

// Bounded strings: a length byte followed by N character bytes, the stored
// form of every string in tables and records. Assignment and concatenation
// cut silently at the capacity; nothing here allocates memory.
//
// Text is a read-only view (pointer and length) that every string operation
// takes, so strings of any capacity, literals and record fields mix freely.
// Positions count from 1, as in the programs' algorithms.
#pragma once

#include <cstdint>
#include <cstring>

struct Text {
    const char* data;
    int length;
};

// A view of a C string literal or other NUL-terminated text.
inline Text Lit(const char* s) { return Text{s, static_cast<int>(std::strlen(s))}; }

// The text up to its first NUL, where a name handed to the host ends (all
// of it when it holds none; empty for a negative length).
inline Text UpToNul(Text text) {
    int length = text.length < 0 ? 0 : text.length;
    const void* nul = length > 0 ? std::memchr(text.data, '\0', static_cast<size_t>(length)) : nullptr;
    return Text{text.data, nul != nullptr ? static_cast<int>(static_cast<const char*>(nul) - text.data) : length};
}

template <int N>
struct BoundedString {
    static_assert(N >= 1 && N <= 255, "capacity is 1 to 255");
    static constexpr int Capacity = N;
    uint8_t length;  // characters in use; the bytes behind them are undefined
    char chars[N];

    int Length() const { return length; }
    // 1-based character access, for positions 1 to Length().
    char At(int position) const { return chars[position - 1]; }
    Text View() const { return Text{chars, length}; }
    void Clear() { length = 0; }
};

// The working string: every string expression has capacity 255.
using WorkString = BoundedString<255>;

// Assignment: the target keeps the first min(source length, N) characters.
template <int N>
inline void Assign(BoundedString<N>& target, Text source) {
    int n = source.length < N ? source.length : N;
    if (n < 0) n = 0;
    // An empty view may carry no data pointer at all.
    if (n > 0) std::memmove(target.chars, source.data, static_cast<size_t>(n));
    target.length = static_cast<uint8_t>(n);
}

template <int N>
inline void Assign(BoundedString<N>& target, const char* literal) { Assign(target, Lit(literal)); }

// The one bounded append: puts as much of the source after the first length
// bytes of chars as capacity bytes hold, and returns the new length. Every
// cut-at-capacity text the runtime builds goes through here, the strings'
// Append and the platform's lines and paths alike. The form with cut says
// when it cut: cut becomes true when some of the source did not fit, and is
// never set back, so after a chain of appends it tells whether the whole
// text stayed whole.
inline int AppendBytes(char* chars, int length, int capacity, Text source, bool& cut) {
    int room = capacity - length;
    int n = source.length < room ? source.length : room;
    if (n < source.length) cut = true;
    if (n <= 0) return length;
    std::memmove(chars + length, source.data, static_cast<size_t>(n));
    return length + n;
}

inline int AppendBytes(char* chars, int length, int capacity, Text source) {
    bool cut = false;
    return AppendBytes(chars, length, capacity, source, cut);
}

// Concatenation in place: appends as much of the source as the capacity holds.
template <int N>
inline void Append(BoundedString<N>& target, Text source) {
    target.length = static_cast<uint8_t>(AppendBytes(target.chars, target.length, N, source));
}

template <int N>
inline void Append(BoundedString<N>& target, const char* literal) { Append(target, Lit(literal)); }

template <int N>
inline void AppendChar(BoundedString<N>& target, char c) {
    if (target.length < N) target.chars[target.length++] = c;
}

// A working string holding a copy of the text, cut at 255.
inline WorkString Str(Text source) {
    WorkString w;
    Assign(w, source);
    return w;
}

// Concatenation of two texts as a working string, cut at 255.
inline WorkString Joined(Text a, Text b) {
    WorkString w;
    Assign(w, a);
    Append(w, b);
    return w;
}

// Loading a stored string: the length byte as stored and that many bytes,
// whatever the field's declared capacity (a damaged record may claim more).
// `stored` points at the length byte; the bytes after it must be readable.
inline Text LoadStored(const uint8_t* stored) {
    return Text{reinterpret_cast<const char*>(stored + 1), stored[0]};
}

// SubRange(s, start, count): characters from position start on, at most count.
WorkString SubRange(Text s, int start, int count);

// PositionOf(pattern, text): first 1-based position of pattern in text, byte
// for byte, or 0 (also for an empty pattern).
int PositionOf(Text pattern, Text text);

// DeleteRange(s, start, count): removes count characters from position start.
void DeleteRangeBytes(char* chars, uint8_t& length, int start, int count);
template <int N>
inline void DeleteRange(BoundedString<N>& s, int start, int count) {
    DeleteRangeBytes(s.chars, s.length, start, count);
}

// UpperChar: a-z to A-Z; every other byte, letters above 7Fh included, unchanged.
inline char UpperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

// SameIgnoringCase: the two texts are one text but for the letter case of
// a-z (UpperChar), as DOS compares names.
inline bool SameIgnoringCase(Text a, Text b) {
    if (a.length != b.length) return false;
    for (int i = 0; i < a.length; ++i)
        if (UpperChar(a.data[i]) != UpperChar(b.data[i])) return false;
    return true;
}

// UpperCase: the text with UpperChar on every byte, as a working string.
WorkString UpperCase(Text text);

// PadRight: the text followed by blanks up to the width (at most 255), or
// unchanged when not shorter.
WorkString PadRight(Text text, int width);

// FillBytes and MoveBytes: count 0 does nothing; MoveBytes handles overlap.
inline void FillBytes(void* destination, uint16_t count, uint8_t value) {
    if (count != 0) std::memset(destination, value, count);
}
inline void MoveBytes(const void* source, void* destination, uint16_t count) {
    if (count != 0) std::memmove(destination, source, count);
}

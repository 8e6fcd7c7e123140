// Host names as standard error shows them: escaped for the terminal, quoted
// for the shell.
#include "shown_names.h"

#include <cstdint>
#include <cstring>

namespace {

bool Continues(uint8_t byte, uint8_t low = 0x80, uint8_t high = 0xBF) { return byte >= low && byte <= high; }

// The length of the valid UTF-8 sequence at bytes (no overlong form, no
// surrogate, nothing above U+10FFFF); 0 when there is none.
int SequenceLength(const uint8_t* bytes, int left) {
    uint8_t lead = bytes[0];
    if (lead < 0x80) return 1;
    int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || length > left) return 0;
    uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (!Continues(bytes[1], low, high)) return 0;
    for (int i = 2; i < length; ++i)
        if (!Continues(bytes[i])) return 0;
    return length;
}

// The bytes at p that are shown as one piece, and whether they are a control.
struct Piece {
    int length;
    bool control;
};

Piece PieceAt(const uint8_t* p, int left) {
    if (p[0] < 0x20 || p[0] == 0x7F) return {1, true};
    int length = SequenceLength(p, left);
    if (length == 0) return {1, p[0] <= 0x9F};  // a lone byte: C1 when 80h-9Fh
    return {length, length == 2 && p[0] == 0xC2 && p[1] <= 0x9F};
}

bool IsOctalDigit(uint8_t byte) { return byte >= '0' && byte <= '7'; }

// A backslash before three octal digits would read as an escape, so it is
// shown as one ("\134"); every other backslash stays plain.
bool ReadsAsEscape(const uint8_t* p, int left) {
    return p[0] == '\\' && left >= 4 && IsOctalDigit(p[1]) && IsOctalDigit(p[2]) && IsOctalDigit(p[3]);
}

}  // namespace

bool HoldsControls(const char* bytes, int count) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    for (int i = 0; i < count;) {
        Piece piece = PieceAt(p + i, count - i);
        if (piece.control) return true;
        i += piece.length;
    }
    return false;
}

namespace {

// A byte as a backslash and three octal digits.
int PutOctal(uint8_t byte, char* out) {
    out[0] = '\\';
    out[1] = static_cast<char>('0' + (byte >> 6));
    out[2] = static_cast<char>('0' + ((byte >> 3) & 7));
    out[3] = static_cast<char>('0' + (byte & 7));
    return 4;
}

int Escaped(const uint8_t* p, int count, char* out, int capacity) {
    int written = 0;
    for (int i = 0; i < count;) {
        Piece piece = PieceAt(p + i, count - i);
        if (ReadsAsEscape(p + i, count - i)) piece.control = true;
        int need = piece.control ? 4 * piece.length : piece.length;
        if (written + need > capacity) break;
        for (int k = 0; k < piece.length; ++k) {
            if (piece.control) written += PutOctal(p[i + k], out + written);
            else out[written++] = static_cast<char>(p[i + k]);
        }
        i += piece.length;
    }
    return written;
}

// Appends bytes to a shell word; -1 once they do not fit.
struct Word {
    char* out;
    int capacity;
    int written;
    void Put(const char* bytes, int n) {
        if (written < 0 || written + n > capacity) {
            written = -1;
            return;
        }
        for (int i = 0; i < n; ++i) out[written + i] = bytes[i];
        written += n;
    }
};

// In dollar quotes every byte that would not show as itself is an octal
// escape: a control, a byte of no valid UTF-8 sequence, and the quote and
// the backslash, which the quotes give a meaning. So the word holds no
// quote but its own two, and a shell without dollar quotes reads it as one
// quoted word too: the wrong name, never a command.
void PutDollarQuoted(const uint8_t* p, int count, Word& word) {
    for (int i = 0; i < count;) {
        Piece piece = PieceAt(p + i, count - i);
        bool plain = !piece.control && (piece.length > 1 || p[i] < 0x80) && p[i] != '\'' && p[i] != '\\';
        for (int k = 0; k < piece.length; ++k) {
            char octal[4];
            if (plain) word.Put(reinterpret_cast<const char*>(p + i + k), 1);
            else word.Put(octal, PutOctal(p[i + k], octal));
        }
        i += piece.length;
    }
}

int ShellWord(const uint8_t* p, int count, char* out, int capacity) {
    Word word{out, capacity, 0};
    bool dollar = HoldsControls(reinterpret_cast<const char*>(p), count);
    word.Put(dollar ? "$'" : "'", dollar ? 2 : 1);
    if (count > 0 && p[0] == '-') word.Put("./", 2);
    if (dollar) {
        PutDollarQuoted(p, count, word);
    } else {
        for (int i = 0; i < count; ++i) {
            if (p[i] == '\'') word.Put("'\\''", 4);
            else word.Put(reinterpret_cast<const char*>(p + i), 1);
        }
    }
    word.Put("'", 1);
    return word.written;
}

}  // namespace

int ShowName(Text name, ShownAs style, char* out, int capacity) {
    const auto* p = reinterpret_cast<const uint8_t*>(name.data);
    int count = name.length < 0 ? 0 : name.length;
    return style == ShownAs::Escaped ? Escaped(p, count, out, capacity) : ShellWord(p, count, out, capacity);
}

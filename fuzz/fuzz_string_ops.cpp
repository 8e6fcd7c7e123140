// SubRange, PositionOf, DeleteRange, assignment and concatenation against
// literal models of their rules.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "bounded_string.h"
#include "fuzz_check.h"

namespace {

// A start below 1 moves to 1 without shortening count: start -2, count 3 on "ABCDE" gives "ABC".
std::string ModelSubRange(const std::string& s, int start, int count) {
    int length = static_cast<int>(s.size());
    if (start < 1) start = 1;
    if (start > length) return "";
    if (count < 0) count = 0;
    // start is at most length here, so at least one character is left; start 4, count 10 on
    // "ABCDE" gives "DE".
    int n = count < length - start + 1 ? count : length - start + 1;
    return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(n));
}

int ModelPositionOf(const std::string& pattern, const std::string& text) {
    // An empty pattern gives 0, not found, where std::string::find would match it at the front.
    if (pattern.empty() || pattern.size() > text.size()) return 0;
    for (size_t p = 0; p + pattern.size() <= text.size(); p++) {
        bool same = true;
        for (size_t k = 0; k < pattern.size(); k++) same = same && text[p + k] == pattern[k];
        if (same) return static_cast<int>(p + 1);
    }
    return 0;
}

std::string ModelDeleteRange(const std::string& s, int start, int count) {
    // Unlike in ModelSubRange, a start below 1 is not moved up: the string stays whole.
    if (count <= 0 || start <= 0 || start > 255) return s;
    if (count > 255) count = 255;
    std::string out;
    for (int position = 1; position <= static_cast<int>(s.size()); position++) {
        // Positions are 1-based: start 2, count 3 on "ABCDE" drops 2 to 4 and leaves "AE".
        if (position < start || position >= start + count) out += s[static_cast<size_t>(position - 1)];
    }
    return out;
}

template <int N>
std::string Held(const BoundedString<N>& s) {
    return std::string(s.chars, s.length);
}

template <int N>
void CheckCapacity(const std::string& a, const std::string& b) {
    BoundedString<N> target{};
    Assign(target, Text{a.data(), static_cast<int>(a.size())});
    ExpectSame("Assign", Held(target), a.substr(0, N));
    Append(target, Text{b.data(), static_cast<int>(b.size())});
    ExpectSame("Append", Held(target), (a.substr(0, N) + b).substr(0, N));
    if (!b.empty()) {
        AppendChar(target, b[0]);
        // b may stand uncut here: if it overran N, b[0] also falls beyond the cut, just as a full
        // target takes no more.
        ExpectSame("AppendChar", Held(target), (a.substr(0, N) + b + b[0]).substr(0, N));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    int start = in.ConsumeIntegral<int16_t>();
    int count = in.ConsumeIntegral<int16_t>();
    if (in.ConsumeBool()) {  // the interesting range, more often
        // Values around 0, 1 and 255, the limits the models test, come up far more often than in
        // the full 16-bit range.
        start = in.ConsumeIntegralInRange<int>(-2, 260);
        count = in.ConsumeIntegralInRange<int>(-2, 260);
    }
    std::string s = in.ConsumeRandomLengthString(255);
    std::string other = in.ConsumeRemainingBytesAsString();
    if (other.size() > 255) other.resize(255);

    // Each string lives in an area of exactly its length, so a read past it is caught.
    std::string heldS = s;
    std::string heldOther = other;
    Text sView{heldS.data(), static_cast<int>(heldS.size())};
    Text otherView{heldOther.data(), static_cast<int>(heldOther.size())};

    ExpectSame("SubRange", Held(SubRange(sView, start, count)), ModelSubRange(s, start, count));
    ExpectSameNumber("PositionOf", PositionOf(otherView, sView), ModelPositionOf(other, s));
    // A pattern cut from s does occur unless empty, yet the first occurrence counts: start 3,
    // count 2 on "ABAB" gives 1, not 3.
    ExpectSameNumber("PositionOf (pattern from the text)",
                     PositionOf(SubRange(sView, start, count).View(), sView),
                     ModelPositionOf(ModelSubRange(s, start, count), s));

    WorkString w{};
    Assign(w, sView);
    DeleteRange(w, start, count);
    ExpectSame("DeleteRange", Held(w), ModelDeleteRange(s, start, count));

    BoundedString<12> small{};
    Assign(small, sView);
    DeleteRange(small, start, count);
    // s is cut to 12 before the deletion, so lost characters do not move up: 14 characters, start
    // 1, count 2 leave 10.
    ExpectSame("DeleteRange (capacity 12)", Held(small), ModelDeleteRange(s.substr(0, 12), start, count));

    CheckCapacity<1>(s, other);
    CheckCapacity<12>(s, other);
    CheckCapacity<80>(s, other);
    CheckCapacity<255>(s, other);
    ExpectSame("Joined", Held(Joined(sView, otherView)), (s + other).substr(0, 255));
    return 0;
}

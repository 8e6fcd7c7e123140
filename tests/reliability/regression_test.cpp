// Regression cases for faults the reliability campaign found, each at the
// depth of its cause. The whole-run checks stay in the fault loop and the
// break tests; these are the small direct cases.
#include <gtest/gtest.h>

#include "bounded_string.h"

namespace {

// A text with no data pointer at all (an empty std::vector's data()) is an
// empty text: assignment and concatenation must not hand the null pointer to
// the C library (undefined even for 0 bytes; the sanitizer build catches it).
TEST(Regression, EmptyTextWithoutDataIsAssignedAndJoined) {
    WorkString s;
    Assign(s, Lit("abc"));
    Assign(s, Text{nullptr, 0});
    EXPECT_EQ(s.Length(), 0);
    Append(s, Text{nullptr, 0});
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(Str(Text{nullptr, 0}).Length(), 0);
    EXPECT_EQ(Joined(Text{nullptr, 0}, Lit("x")).Length(), 1);
}

}  // namespace

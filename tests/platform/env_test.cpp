// Environment lookup: the name upper-cased and cut to 31 characters, the
// first NAME= string wins, nothing found is empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform.h"

namespace {

TEST(GetEnv, LookupRule) {
    setenv("KVTEST_VALUE", "c:\\bin\\kv.com /x", 1);
    setenv("KVTEST_ABCDEFGHIJKLMNOPQRSTUVWX", "cut", 1);  // 31 characters
    setenv("kvtest_lower", "never", 1);
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"kvtest_value", "c:\\bin\\kv.com /x"},
        {"KVTEST_VALUE", "c:\\bin\\kv.com /x"},
        {"KVTEST_VALU", ""},
        {"KVTEST_ABCDEFGHIJKLMNOPQRSTUVWXYZ", "cut"},
        {"kvtest_lower", ""},  // host names that are not upper case are not found
        {"KVTEST_MISSING", ""},
    };
    for (const auto& c : cases) {
        WorkString value = GetEnv(Lit(c.name));
        EXPECT_EQ(std::string(value.chars, value.Length()), c.value) << c.name;
    }
}

}  // namespace

// The unit tests' bridges between std::string and the runtime's strings: T
// views a std::string as Text (the string must outlive the view), S copies
// a Text or a bounded string back.
#pragma once

#include <string>

#include "bounded_string.h"

inline Text T(const std::string& s) { return Text{s.data(), static_cast<int>(s.size())}; }

inline std::string S(Text t) { return std::string(t.data, static_cast<size_t>(t.length)); }

template <int N>
inline std::string S(const BoundedString<N>& s) { return std::string(s.chars, s.length); }

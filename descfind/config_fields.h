// The fields of a configuration line: up to three words separated by blanks
// (the list path, the name column, the description column). A word begins
// after blanks and tabs and ends at the next blank, so a tab inside a word
// belongs to it. Nothing in a line is an error: unusable columns become 1.
#pragma once

#include <cstdint>

#include "bounded_string.h"

constexpr int WordCapacity = 80;
using Word = BoundedString<WordCapacity>;

// The n-th word of the line, cut to its first 80 characters; empty for n = 0
// or beyond the last word. The walk over earlier words uses their full length.
Word ExtractWord(Text line, uint8_t n);
// The same word whole, a view into the line.
Text WholeWord(Text line, uint8_t n);

// The decimal value of the digits in the text, every other character dropped;
// 0 when no digit remains or the value exceeds 2147483647. Never negative.
int32_t DigitsValue(Text text);

// A column from its word: DigitsValue reduced to its low 8 bits, 0 becoming 1.
uint8_t ColumnOf(Text word);

// Comment lines (empty, or "%" or ";" in the first column) are skipped.
bool IsCommentLine(Text line);

// The listing line of one user record: FirstText, ", ", SecondText, cut at
// 255 characters as every string expression is. UserLineBytes writes it to
// line and returns its length, for a list that needs no string of its own.
#pragma once

#include "bounded_string.h"
#include "user_record.h"

WorkString UserLine(const UserRecord& record);
int UserLineBytes(const UserRecord& record, char line[WorkString::Capacity]);

// The listing line of one user record: FirstText, ", ", SecondText, cut at
// 255 characters as every string expression is.
#pragma once

#include "bounded_string.h"
#include "user_record.h"

WorkString UserLine(const UserRecord& record);

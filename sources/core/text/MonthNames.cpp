/** @file MonthNames.cpp The table of the months' name keys. */
#include "core/text/MonthNames.h"

namespace core {

const char* MonthNameKey(int month)
{
    static const char* const kMonths[13] = {"EMPTY",      "IDS_JANUARY", "IDS_FEBRUARY", "IDS_MARCH",    "IDS_APRIL",
                                            "IDS_MAY",    "IDS_JUNE",    "IDS_JULE",     "IDS_AUGUST",   "IDS_SEPTEMBER",
                                            "IDS_OCTOBER", "IDS_NOVEMBER", "IDS_DECEMBER"};
    return month >= 1 && month <= 12 ? kMonths[month] : kMonths[0];
}

}  // namespace core

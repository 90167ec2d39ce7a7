/** @file MonthNames.h The text keys of the months' names, for dates written with fixed month names. */
#pragma once

namespace core {

/**
 * The string-table key of month `month` (1 January to 12 December): "IDS_JANUARY" ... "IDS_DECEMBER",
 * July's key being "IDS_JULE" as the string tables spell it. Month 0 and any number outside 1 to 12
 * give "EMPTY".
 */
const char* MonthNameKey(int month);

}  // namespace core

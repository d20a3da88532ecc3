#pragma once

namespace mirello {

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, then LANG), '.' when none is
// set or the named locale is not installed.
char SystemDecimalSeparator();

}  // namespace mirello

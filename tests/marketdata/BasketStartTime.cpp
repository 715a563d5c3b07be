// The basket tests of this program run with the start time of 15 January 2024, 10:30.
#include "tests/marketdata/PinBasketStartTime.h"

/*
 * Sorts a field's reading into one of three outcomes, value, blank or refusal, leaving the other
 * members at their defaults.
 */
#include "windows/orderentry/model/OrderBoxNumber.h"

ORDER_BOX_NUMBER ReadOrderBox(const FIELD_READING& reading, bool noNumberIsBlank)
{
    ORDER_BOX_NUMBER box;
    if (reading.Taken())
        box.value = reading.value;
    else if (reading.Empty() || (noNumberIsBlank && reading.status == TYPED_STATUS::NotANumber))
        box.blank = true;
    else
        box.refusal = reading.refusal;
    return box;
}

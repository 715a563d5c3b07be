#include "windows/orderentry/model/OrderBoxNumber.h"

ORDER_BOX_NUMBER ReadOrderBox(const std::string& text, const NUMBER_FIELD& field, bool noNumberIsBlank)
{
    ORDER_BOX_NUMBER box;
    const TYPED_NUMBER typed = ReadTypedNumber(text, field);
    if (typed.Taken())
        box.value = typed.value;
    else if (typed.status == TYPED_STATUS::Empty || (noNumberIsBlank && typed.status == TYPED_STATUS::NotANumber))
        box.blank = true;
    else
        box.refusal = TypedNumberRefusal(field, text);
    return box;
}

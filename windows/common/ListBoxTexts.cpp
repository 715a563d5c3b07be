/*
 * Reads the lines by index from 0, so order and duplicates are kept.
 */
#include "windows/common/ListBoxTexts.h"

#include "platform/ui/CListBox.h"

std::vector<std::string> ListBoxTexts(const CListBox* list)
{
    std::vector<std::string> lines;
    if (list)
        for (int i = 0; i < list->GetCount(); ++i)
            lines.push_back(list->GetText(i));
    return lines;
}

#pragma once
// The modal answerer of a walk that chooses from context menus: a menu gets the one command the walk has
// picked, where the menu offers it and the trader could choose it (not greyed), once; every other menu is
// dismissed, and every other question gets the scripted answerer's default (the first button of a message
// box; Cancel for a chooser or a dialog). The menus shown are kept for the walk to read.

#include "platform/ui/CScriptedAnswerer.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class MenuChooser : public CScriptedAnswerer {
public:
    // A command of a menu as its question lists it: "id<TAB>text" lines, nested popups indented.
    struct ITEM {
        UINT id;
        std::string text;
        bool greyed;
    };

    static std::vector<ITEM> Items(const ModalQuestion& menu)
    {
        std::vector<ITEM> items;
        size_t at = 0;
        while (at < menu.text.size()) {
            size_t end = menu.text.find('\n', at);
            if (end == std::string::npos)
                end = menu.text.size();
            std::string line = menu.text.substr(at, end - at);
            at = end + 1;
            line.erase(0, line.find_first_not_of(' '));
            const size_t tab = line.find('\t');
            if (tab == std::string::npos || tab == 0 ||
                !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(tab),
                             [](char c) { return c >= '0' && c <= '9'; }))
                continue;   // a separator or a popup's title
            const UINT id = static_cast<UINT>(std::stoul(line.substr(0, tab)));
            const bool greyed = std::find(menu.greyed.begin(), menu.greyed.end(), id) != menu.greyed.end();
            items.push_back({id, line.substr(tab + 1), greyed});
        }
        return items;
    }

    // The next menu that offers `id` gets it; 0 dismisses every menu.
    void Choose(UINT id)
    {
        m_choose = id;
        m_chosen = false;
    }
    bool Chosen() const { return m_chosen; }

    // The menus shown since the last call.
    std::vector<ModalQuestion> TakeMenus() { return std::exchange(m_menus, {}); }

    ModalAnswer Answer(const ModalQuestion& question) override
    {
        if (question.kind != ModalKind::PopupMenu)
            return CScriptedAnswerer::Answer(question);
        m_menus.push_back(question);
        ModalAnswer answer;
        if (m_choose != 0 && !m_chosen)
            for (const ITEM& item : Items(question))
                if (item.id == m_choose && !item.greyed) {
                    answer.result = static_cast<int>(m_choose);
                    m_chosen = true;
                    break;
                }
        return answer;
    }

private:
    UINT m_choose = 0;
    bool m_chosen = false;
    std::vector<ModalQuestion> m_menus;
};

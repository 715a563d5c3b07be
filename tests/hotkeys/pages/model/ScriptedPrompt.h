#pragma once
// Records what the page logic asked and answers its questions from a script (Yes when the script is
// empty).

#include <deque>
#include <string>
#include <vector>

#include "hotkeys/pages/model/PagePrompt.h"

class ScriptedPrompt : public IPagePrompt {
public:
    std::deque<bool> answers;
    std::vector<PAGE_PROMPT> asked;

    bool Ask(const PAGE_PROMPT& prompt) override
    {
        asked.push_back(prompt);
        if (prompt.kind != PAGE_PROMPT_KIND::Question || answers.empty())
            return true;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& p : asked)
            out.push_back(p.text);
        return out;
    }
    std::string Last() const { return asked.empty() ? std::string() : asked.back().text; }
};

// lParam of a key-down of a virtual key (scan code from the US layout), with the Alt context bit when
// Alt is held.
#include "platform/core/KeyNames.h"
inline std::uint32_t KeyLParam(unsigned vk, bool alt = false, bool extended = false)
{
    return (ScanCodeFromVirtualKey(vk) << 16) | 1u | (extended ? 1u << 24 : 0u) | (alt ? 1u << 29 : 0u);
}

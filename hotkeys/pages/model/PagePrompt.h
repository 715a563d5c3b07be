#pragma once
// The messages and questions the two hotkey settings pages ask. The page logic asks through this
// interface, so it runs and is tested without a window; the pages answer with message boxes.

#include <string>

enum class PAGE_PROMPT_KIND {
    Notice,       // OK, exclamation icon
    Question,     // Yes and No, exclamation icon, No the default button
    Information,  // OK, information icon
    Plain,        // OK, no icon, the program's name as caption
};

struct PAGE_PROMPT {
    PAGE_PROMPT_KIND kind = PAGE_PROMPT_KIND::Notice;
    std::string caption;
    std::string text;
};

class IPagePrompt {
public:
    virtual ~IPagePrompt() = default;
    // True when a question was answered Yes (the answer to the other kinds is not used).
    virtual bool Ask(const PAGE_PROMPT& prompt) = 0;
};

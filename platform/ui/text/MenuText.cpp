/*
 * Turns the text of one menu into a tree of MenuTextItem in a single pass over its lines.
 * ParseMenuText takes each line's keyword from a word stream, but gets quoted texts through
 * Unquote, which works on the raw line because a title may hold spaces. A stack of pointers to
 * item lists tracks which level new items join: MENU and POPUP push, END pops. The tree grows in a
 * local list and reaches the caller only once the outermost END has been read.
 */
#include "platform/ui/text/MenuText.h"

#include <sstream>

namespace {

// Reads the first quoted text at or after 'pos' and leaves 'pos' just past its closing quote, from
// where ITEM reads its options. A backslash makes the next character literal whatever it is, so \n
// in a file gives the letter n. Without a closing quote 'ok' stays false and the returned text is
// only a fragment.
std::string Unquote(const std::string& line, std::size_t& pos, bool& ok)
{
    ok = false;
    pos = line.find('"', pos);
    if (pos == std::string::npos)
        return {};
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        if (line[pos] == '\\' && pos + 1 < line.size()) {
            out += line[++pos];
        } else if (line[pos] == '"') {
            ++pos;
            ok = true;
            return out;
        } else {
            out += line[pos];
        }
    }
    return out;
}

}  // namespace

bool ParseMenuText(const std::string& text, std::vector<MenuTextItem>& items, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::vector<MenuTextItem> root;
    // The open levels, outermost first. Only the innermost one grows while it is open, so the
    // pointers to the outer ones stay valid.
    std::vector<std::vector<MenuTextItem>*> stack;
    bool started = false, ended = false;
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string keyword;
        // Blank lines and comments are skipped before the 'ended' check, so they may still follow
        // the menu's last END.
        if (!(words >> keyword) || keyword[0] == '#')
            continue;
        if (ended)
            return fail("text after the menu's END");
        if (keyword == "MENU") {
            if (started)
                return fail("MENU inside a menu");
            started = true;
            // From here until the last END the stack is never empty, which the stack.back() calls
            // below rely on.
            stack.push_back(&root);
        } else if (!started) {
            return fail("expected MENU");
        } else if (keyword == "POPUP") {
            std::size_t pos = 0;
            bool ok;
            const std::string title = Unquote(line, pos, ok);
            if (!ok)
                return fail("expected POPUP \"<text>\"");
            MenuTextItem popup;
            popup.kind = MenuTextItem::Kind::Popup;
            popup.id = static_cast<UINT>(-1);
            popup.text = title;
            stack.back()->push_back(std::move(popup));
            // The address is taken only after the popup has moved into its parent's list; a
            // pointer into the local 'popup' would dangle.
            stack.push_back(&stack.back()->back().items);
        } else if (keyword == "ITEM") {
            long long id = 0;
            if (!(words >> id))
                return fail("expected ITEM <id> \"<text>\"");
            std::size_t pos = 0;
            bool ok;
            MenuTextItem item;
            item.text = Unquote(line, pos, ok);
            if (!ok)
                return fail("expected ITEM <id> \"<text>\"");
            // A negative id wraps around: -1 gives the same value as a popup's id.
            item.id = static_cast<UINT>(static_cast<unsigned long long>(id));
            std::istringstream rest(line.substr(pos));
            std::string word;
            while (rest >> word) {
                if (word == "CHECKED")
                    item.checked = true;
                else if (word == "GRAYED")
                    item.grayed = true;
                else if (word == "DISABLED")
                    item.disabled = true;
                else
                    return fail("unknown item option " + word);
            }
            stack.back()->push_back(std::move(item));
        } else if (keyword == "SEPARATOR") {
            MenuTextItem separator;
            separator.kind = MenuTextItem::Kind::Separator;
            stack.back()->push_back(std::move(separator));
        } else if (keyword == "END") {
            stack.pop_back();
            // With one popup open the depth is 2: its END leaves 1, the menu's END leaves 0.
            if (stack.empty())
                ended = true;
        } else {
            return fail("unknown statement " + keyword);
        }
    }
    if (!ended)
        return fail("missing END");
    items = std::move(root);
    return true;
}

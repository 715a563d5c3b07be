/*
 * Turns a line-based text description of dialogs into DialogTemplate records. Tokenize splits each
 * line into words, the first word picks the statement, and the dialog being read is held in
 * `current` from DIALOG until END moves it to the output. FONT, CONTROL, FIELD and MINSIZE fill
 * that open dialog and are refused outside one; a FIELD also needs its edit declared above it.
 * Style words become window style bits through the tables below. The first bad line ends the
 * reading with an error that gives its number.
 */
#include "platform/ui/text/DialogTemplateText.h"

#include "platform/ui/text/WindowStyles.h"

#include <cctype>
#include <cstdint>
#include <sstream>

namespace {

// A word fills either `style` or `exStyle` and leaves the other 0, so ParseStyleWord can OR in
// both without a test.
struct StyleWord {
    const char* name;
    DWORD style;
    DWORD exStyle;
};

// Words that mean the same for every kind.
constexpr StyleWord kCommonWords[] = {
    {"VISIBLE", WS_VISIBLE, 0},     {"DISABLED", WS_DISABLED, 0},   {"TABSTOP", WS_TABSTOP, 0},
    {"GROUP", WS_GROUP, 0},         {"BORDER", WS_BORDER, 0},       {"VSCROLL", WS_VSCROLL, 0},
    {"HSCROLL", WS_HSCROLL, 0},     {"CAPTION", WS_CAPTION, 0},     {"SYSMENU", WS_SYSMENU, 0},
    {"THICKFRAME", WS_THICKFRAME, 0}, {"POPUP", WS_POPUP, 0},       {"CHILD", WS_CHILD, 0},
    {"MINIMIZEBOX", WS_MINIMIZEBOX, 0}, {"MAXIMIZEBOX", WS_MAXIMIZEBOX, 0},
    {"CLIENTEDGE", 0, WS_EX_CLIENTEDGE}, {"TOPMOST", 0, WS_EX_TOPMOST}, {"TOOLWINDOW", 0, WS_EX_TOOLWINDOW},
    {"APPWINDOW", 0, WS_EX_APPWINDOW},
};

// A word bound to one control kind. READONLY has one row for Edit and another for RichEdit, so a
// match needs the kind as well as the name.
struct KindWord {
    ControlKind kind;
    const char* name;
    DWORD style;
};

// Names are in upper case because ParseStyleWord raises the word before comparing. It searches
// kCommonWords first, so a name that stands there too would never be reached here.
constexpr KindWord kKindWords[] = {
    {ControlKind::Edit, "UPPERCASE", ES_UPPERCASE},     {ControlKind::Edit, "LOWERCASE", ES_LOWERCASE},
    {ControlKind::Edit, "NUMBER", ES_NUMBER},           {ControlKind::Edit, "PASSWORD", ES_PASSWORD},
    {ControlKind::Edit, "READONLY", ES_READONLY},       {ControlKind::Edit, "MULTILINE", ES_MULTILINE},
    {ControlKind::Edit, "AUTOHSCROLL", ES_AUTOHSCROLL}, {ControlKind::Edit, "AUTOVSCROLL", ES_AUTOVSCROLL},
    {ControlKind::Edit, "RIGHT", ES_RIGHT},             {ControlKind::Edit, "CENTER", ES_CENTER},
    {ControlKind::RichEdit, "READONLY", ES_READONLY},   {ControlKind::RichEdit, "MULTILINE", ES_MULTILINE},
    {ControlKind::Static, "RIGHT", SS_RIGHT},           {ControlKind::Static, "CENTER", SS_CENTER},
    {ControlKind::Static, "NOTIFY", SS_NOTIFY},         {ControlKind::Static, "SUNKEN", SS_SUNKEN},
    {ControlKind::Static, "CENTERIMAGE", SS_CENTERIMAGE},
    {ControlKind::Button, "DEFPUSHBUTTON", BS_DEFPUSHBUTTON}, {ControlKind::Button, "BITMAP", BS_BITMAP},
    {ControlKind::Button, "OWNERDRAW", BS_OWNERDRAW},   {ControlKind::Button, "PUSHLIKE", BS_PUSHLIKE},
    {ControlKind::Button, "MULTILINE", BS_MULTILINE},
    {ControlKind::CheckBox, "AUTOCHECKBOX", BS_AUTOCHECKBOX}, {ControlKind::CheckBox, "PUSHLIKE", BS_PUSHLIKE},
    {ControlKind::CheckBox, "3STATE", BS_3STATE},       {ControlKind::CheckBox, "AUTO3STATE", BS_AUTO3STATE},
    {ControlKind::Radio, "AUTORADIOBUTTON", BS_AUTORADIOBUTTON}, {ControlKind::Radio, "PUSHLIKE", BS_PUSHLIKE},
    {ControlKind::ComboBox, "SORT", CBS_SORT},          {ControlKind::ComboBox, "DROPDOWN", CBS_DROPDOWN},
    {ControlKind::ComboBox, "DROPDOWNLIST", CBS_DROPDOWNLIST}, {ControlKind::ComboBox, "SIMPLE", CBS_SIMPLE},
    {ControlKind::ComboBox, "UPPERCASE", CBS_UPPERCASE},
    {ControlKind::ListBox, "SORT", LBS_SORT},           {ControlKind::ListBox, "NOTIFY", LBS_NOTIFY},
    {ControlKind::ListBox, "MULTIPLESEL", LBS_MULTIPLESEL}, {ControlKind::ListBox, "EXTENDEDSEL", LBS_EXTENDEDSEL},
    {ControlKind::ListView, "REPORT", LVS_REPORT},      {ControlKind::ListView, "OWNERDATA", LVS_OWNERDATA},
    {ControlKind::ListView, "SINGLESEL", LVS_SINGLESEL}, {ControlKind::ListView, "SHOWSELALWAYS", LVS_SHOWSELALWAYS},
    {ControlKind::ListView, "NOCOLUMNHEADER", LVS_NOCOLUMNHEADER},
    {ControlKind::Tab, "BOTTOM", TCS_BOTTOM},
    {ControlKind::UpDown, "WRAP", UDS_WRAP},            {ControlKind::UpDown, "SETBUDDYINT", UDS_SETBUDDYINT},
    {ControlKind::UpDown, "ALIGNRIGHT", UDS_ALIGNRIGHT}, {ControlKind::UpDown, "AUTOBUDDY", UDS_AUTOBUDDY},
    {ControlKind::UpDown, "ARROWKEYS", UDS_ARROWKEYS},  {ControlKind::UpDown, "HORZ", UDS_HORZ},
    {ControlKind::ScrollBar, "HORZ", SBS_HORZ},         {ControlKind::ScrollBar, "VERT", SBS_VERT},
    {ControlKind::DateTime, "TIMEFORMAT", DTS_TIMEFORMAT}, {ControlKind::DateTime, "UPDOWN", DTS_UPDOWN},
    {ControlKind::DateTime, "SHOWNONE", DTS_SHOWNONE},
    {ControlKind::Progress, "SMOOTH", PBS_SMOOTH},
};

struct KindName {
    const char* name;
    ControlKind kind;
    // Bits a control of this kind starts with, before the line's own words are applied: a LISTBOX
    // has LBS_NOTIFY even when its line names no style.
    DWORD baseStyle;
};

constexpr KindName kKinds[] = {
    {"STATIC", ControlKind::Static, 0},
    {"EDIT", ControlKind::Edit, 0},
    {"BUTTON", ControlKind::Button, BS_PUSHBUTTON},
    {"CHECKBOX", ControlKind::CheckBox, BS_AUTOCHECKBOX},
    {"RADIO", ControlKind::Radio, BS_AUTORADIOBUTTON},
    {"GROUPBOX", ControlKind::GroupBox, BS_GROUPBOX},
    {"COMBOBOX", ControlKind::ComboBox, 0},
    {"LISTBOX", ControlKind::ListBox, LBS_NOTIFY},
    {"LISTVIEW", ControlKind::ListView, LVS_REPORT},
    {"TREEVIEW", ControlKind::TreeView, 0},
    {"TAB", ControlKind::Tab, 0},
    {"UPDOWN", ControlKind::UpDown, 0},
    {"SCROLLBAR", ControlKind::ScrollBar, 0},
    {"DATETIME", ControlKind::DateTime, 0},
    {"RICHEDIT", ControlKind::RichEdit, ES_MULTILINE},
    {"PROGRESS", ControlKind::Progress, 0},
    {"CUSTOM", ControlKind::Custom, 0},
};

// Splits a line into words; quoted texts become one word (marked by a leading '"').
bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    // Commas count as blanks, so an empty field between two commas vanishes: 1,,2 gives two words,
    // not three.
    std::size_t i = 0;
    while (i < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (std::isspace(c) || c == ',') {
            ++i;
            continue;
        }
        if (c == '"') {
            // The opening quote stays as the mark and the closing one is dropped. Empty text thus
            // becomes a word of one character, so no word is ever empty and callers may read
            // w[n][0] once they have checked the count.
            std::string text = "\"";
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    text += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    text += line[i++];
                }
            }
            if (!closed) {
                error = "unterminated text";
                return false;
            }
            words.push_back(text);
            continue;
        }
        std::size_t j = i;
        // A bare word ends only at a blank or a comma; a quote inside it is an ordinary character.
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])) && line[j] != ',')
            ++j;
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return true;
}

// Takes a word only when the whole of it is a number. Base 0 lets the prefix choose the base: 0x10
// is 16, 010 is 8 and 10 is ten.
bool ParseInt(const std::string& w, long long& v)
{
    if (w.empty() || w[0] == '"')
        return false;
    try {
        std::size_t used = 0;
        v = std::stoll(w, &used, 0);
        // stoll stops at the first character that does not fit, so without this test the style
        // word 3STATE would pass as the number 3.
        return used == w.size();
    } catch (...) {
        // stoll throws on a word without digits and on a value too large for long long; both are
        // simply refused.
        return false;
    }
}

// A position or size: a number a rectangle side can hold, so that position plus size never overflows.
bool ParseCoord(const std::string& w, long long& v)
{
    // `v` may already be overwritten when this returns false, so it counts only on success.
    return ParseInt(w, v) && v >= INT32_MIN && v <= INT32_MAX;
}

// Tries a word as a number, then as HIDDEN, then among the common words and last among those of
// the kind. A dialog passes no kind, so READONLY on a DIALOG line is unknown. An unknown word
// returns false and leaves the bits as they were.
bool ParseStyleWord(const std::string& w, std::optional<ControlKind> kind, DWORD& style, DWORD& exStyle, bool& hidden)
{
    long long v = 0;
    if (ParseInt(w, v)) {
        style |= static_cast<DWORD>(v);
        return true;
    }
    std::string upper = w;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "HIDDEN") {
        // HIDDEN has no bit of its own; through this flag the CONTROL branch learns not to add
        // WS_VISIBLE.
        hidden = true;
        return true;
    }
    for (const StyleWord& s : kCommonWords)
        if (upper == s.name) {
            style |= s.style;
            exStyle |= s.exStyle;
            return true;
        }
    if (kind) {
        for (const KindWord& k : kKindWords)
            if (k.kind == *kind && upper == k.name) {
                // Button types are values in one shared field, not separate bits, so the old type
                // has to go first. A CHECKBOX starts as BS_AUTOCHECKBOX (3); ORing BS_AUTO3STATE
                // (6) onto it would give 7, which is BS_GROUPBOX. PUSHLIKE lies outside the field
                // and keeps the type.
                if (*kind == ControlKind::Button || *kind == ControlKind::CheckBox || *kind == ControlKind::Radio) {
                    if ((k.style & BS_TYPEMASK) != 0 || k.style == BS_PUSHBUTTON)
                        style &= ~BS_TYPEMASK;
                }
                // The low two bits hold the combo type in the same way: SIMPLE (1) followed by
                // DROPDOWN (2) would otherwise merge into DROPDOWNLIST (3). With the clearing, the
                // last type word wins.
                if (*kind == ControlKind::ComboBox && (k.style & 0x3))
                    style &= ~DWORD(0x3);
                style |= k.style;
                return true;
            }
    }
    return false;
}

// A bound of a number field: a plain number of at most 9 decimals within a record's reach.
bool ParseBound(const std::string& w, double& v)
{
    static const NUMBER_FIELD bound{"bound", NUMBER_RECORD::Double, 9, -1e12, 1e12};
    if (w.empty() || w[0] == '"')
        return false;
    const TYPED_NUMBER read = ReadTypedNumber(w, bound);
    v = read.value;
    return read.Taken();
}

// The number an edit holds, from the words after FIELD <id> "<name>".
bool ParseNumberField(const std::vector<std::string>& w, NUMBER_FIELD& field)
{
    // `w` is the whole line: w[0] is FIELD, w[1] the id the caller has already read, and w[3] the
    // number kind.
    if (w.size() < 4 || w[2][0] != '"')
        return false;
    std::string kind = w[3];
    for (char& c : kind)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string name = w[2].substr(1);
    // A preset's function makes the whole field from the name alone, so no word may follow the
    // preset.
    const struct {
        const char* word;
        NUMBER_FIELD (*make)(std::string);
    } presets[] = {{"PRICE", PriceField}, {"SIGNEDPRICE", SignedPriceField}, {"SHARES", SharesField},
                   {"MONEY", MoneyField}, {"PERCENT", PercentField}};
    for (const auto& p : presets)
        if (kind == p.word) {
            field = p.make(name);
            return w.size() == 4;
        }
    long long decimals = 0;
    double minimum = 0, maximum = 0;
    if (kind == "WHOLE") {
        // Six words, as in FIELD 1001 "Qty" WHOLE 1 500. Comparing a limit with its integer cast
        // turns away fractions: 1.5 differs from 1. The casts run only on limits ParseBound has
        // taken, and `decimals` stays 0.
        if (w.size() != 6 || !ParseBound(w[4], minimum) || !ParseBound(w[5], maximum) ||
            minimum != static_cast<long long>(minimum) || maximum != static_cast<long long>(maximum))
            return false;
        field.record = NUMBER_RECORD::Int32;
    } else if (kind == "FLOAT" || kind == "DOUBLE") {
        // Seven words here, since the number of decimals stands between the kind and the two
        // limits.
        if (w.size() != 7 || !ParseInt(w[4], decimals) || !ParseBound(w[5], minimum) || !ParseBound(w[6], maximum) ||
            decimals < 0 || decimals > 9)
            return false;
        field.record = kind == "FLOAT" ? NUMBER_RECORD::Float : NUMBER_RECORD::Double;
    } else {
        return false;
    }
    // Equal limits are allowed. ParseBound's own range goes to 1e12, beyond what an Int32 record
    // holds, hence the second test.
    if (minimum > maximum ||
        (field.record == NUMBER_RECORD::Int32 && (minimum < INT32_MIN || maximum > INT32_MAX)))
        return false;
    field.name = name;
    field.decimals = static_cast<int>(decimals);
    field.minimum = minimum;
    field.maximum = maximum;
    return true;
}

}  // namespace

// Searches in order of declaration, so the first of several controls sharing an id is returned, or
// null when there is none. The pointer leads into `controls` and is good only while that list is
// left unchanged.
const ControlTemplate* DialogTemplate::FindControl(UINT controlId) const
{
    for (const ControlTemplate& c : controls)
        if (c.id == controlId)
            return &c;
    return nullptr;
}

// Appends to `out` without clearing it. On failure the dialogs already closed by END stay in
// `out`, and the open one is dropped. `error` may be null when the caller wants no message.
bool ParseDialogTemplates(const std::string& text, std::vector<DialogTemplate>& out, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::optional<DialogTemplate> current;
    // Captures lineNo by reference, so the message carries the line being handled at the time of
    // the call. It returns false so that each branch can report and leave in one statement.
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // getline cuts at the line feed only, so text with CRLF endings still has the carriage
        // return here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> w;
        std::string tokError;
        if (!Tokenize(line, w, tokError))
            return fail(tokError);
        // A # starts a comment only at the head of the first word; further along the line it is
        // part of a word.
        if (w.empty() || w[0][0] == '#')
            continue;
        std::string keyword = w[0];
        for (char& c : keyword)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (keyword == "DIALOG") {
            if (current)
                return fail("DIALOG inside a dialog (missing END)");
            long long id, x, y, cx, cy;
            // The count is tested first because the other tests index into `w`. Words from index 7
            // on are styles.
            if (w.size() < 7 || !ParseInt(w[1], id) || w[2][0] != '"' || !ParseCoord(w[3], x) || !ParseCoord(w[4], y) ||
                !ParseCoord(w[5], cx) || !ParseCoord(w[6], cy))
                return fail("expected DIALOG <id> \"<caption>\" <x> <y> <cx> <cy>");
            DialogTemplate t;
            t.id = static_cast<UINT>(id);
            t.caption = w[2].substr(1);
            // The line gives a size but RECT holds edges: 10 20 200 100 becomes left 10, top 20,
            // right 210, bottom 120.
            t.rect = RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + cx), static_cast<LONG>(y + cy)};
            bool hidden = false;
            for (std::size_t i = 7; i < w.size(); ++i)
                if (!ParseStyleWord(w[i], std::nullopt, t.style, t.exStyle, hidden))
                    return fail("unknown style word " + w[i]);
            current = std::move(t);
        } else if (keyword == "FONT") {
            long long points;
            // Words after the face are ignored, and a second FONT line in the same dialog replaces
            // the first.
            if (!current || w.size() < 3 || !ParseInt(w[1], points) || w[2][0] != '"')
                return fail("expected FONT <points> \"<face>\" inside a dialog");
            current->fontPoints = static_cast<int>(points);
            current->fontFace = w[2].substr(1);
        } else if (keyword == "CONTROL") {
            if (!current || w.size() < 8)
                return fail("expected CONTROL <kind> <id> \"<text>\" <x> <y> <cx> <cy> inside a dialog");
            std::string kindName = w[1];
            for (char& c : kindName)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const KindName* kind = nullptr;
            for (const KindName& k : kKinds)
                if (kindName == k.name)
                    kind = &k;
            if (!kind)
                return fail("unknown control kind " + w[1]);
            long long id, x, y, cx, cy;
            if (!ParseInt(w[2], id) || w[3][0] != '"' || !ParseCoord(w[4], x) || !ParseCoord(w[5], y) ||
                !ParseCoord(w[6], cx) || !ParseCoord(w[7], cy))
                return fail("bad CONTROL fields");
            ControlTemplate c;
            c.kind = kind->kind;
            // An id of -1 becomes the largest UINT. FIELD casts its id in the same way, so -1
            // still finds its control there.
            c.id = static_cast<UINT>(id);
            c.text = w[3].substr(1);
            c.rect = RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + cx), static_cast<LONG>(y + cy)};
            c.style = WS_CHILD | kind->baseStyle;
            bool hidden = false;
            for (std::size_t i = 8; i < w.size(); ++i)
                if (!ParseStyleWord(w[i], kind->kind, c.style, c.exStyle, hidden))
                    return fail("unknown style word " + w[i] + " for " + w[1]);
            // Decided after all the words are read, so HIDDEN works at any place among them. It
            // only holds back this bit: a VISIBLE word on the same line still sets it.
            if (!hidden)
                c.style |= WS_VISIBLE;
            current->controls.push_back(std::move(c));
        } else if (keyword == "FIELD") {
            long long id = 0;
            if (!current || w.size() < 2 || !ParseInt(w[1], id))
                return fail("expected FIELD <id> \"<name>\" <number kind> inside a dialog");
            ControlTemplate* edit = nullptr;
            // Only edits declared so far can be found, and a RichEdit does not count as one. The
            // loop runs to the end, so among edits sharing an id the latest takes the field.
            for (ControlTemplate& c : current->controls)
                if (c.id == static_cast<UINT>(id) && c.kind == ControlKind::Edit)
                    edit = &c;
            if (!edit)
                return fail("FIELD " + w[1] + " names no edit of the dialog");
            NUMBER_FIELD field;
            // ParseNumberField may change `field` before it returns false, so it works on a local
            // one and the edit is touched only on success.
            if (!ParseNumberField(w, field))
                return fail("bad FIELD " + w[1] + ": expected \"<name>\" PRICE, SIGNEDPRICE, SHARES, MONEY, PERCENT, "
                            "FLOAT or DOUBLE <decimals> <min> <max>, or WHOLE <min> <max>");
            edit->number = std::move(field);
        } else if (keyword == "MINSIZE") {
            long long cx = 0, cy = 0;
            // Zero is allowed for either side; negative sizes are not.
            if (!current || w.size() != 3 || !ParseCoord(w[1], cx) || !ParseCoord(w[2], cy) || cx < 0 || cy < 0)
                return fail("expected MINSIZE <cx> <cy> inside a dialog");
            current->minimum = SIZE{static_cast<LONG>(cx), static_cast<LONG>(cy)};
        } else if (keyword == "END") {
            if (!current)
                return fail("END without DIALOG");
            out.push_back(std::move(*current));
            // Moving from an optional's value leaves the optional engaged. Without the reset the
            // next DIALOG would be refused as nested, and the check after the loop would report a
            // missing END.
            current.reset();
        } else {
            return fail("unknown statement " + w[0]);
        }
    }
    // The text ran out with a dialog still open; the number reported is that of the last line.
    if (current)
        return fail("missing END");
    return true;
}

#include "platform/core/KeyTable.h"

#include "platform/core/VirtualKeys.h"

namespace {

constexpr unsigned U(int vk) { return static_cast<unsigned>(vk); }

bool IsMainBlock(unsigned vk)
{
    constexpr unsigned kOem8 = 0xDF;
    return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || (vk >= U(VK_OEM_1) && vk <= U(VK_OEM_3)) ||
           (vk >= U(VK_OEM_4) && vk <= kOem8) || vk == U(VK_OEM_102);
}

using O = KeyOwner;
constexpr O F = O::Field, B = O::FieldUnlessBound, W = O::Window, E = O::Everywhere, N = O::NextField;

// Rows: KeyClass; columns: KeyControl (edit, greyed edit, button, check box or radio, combo, list, grid,
// the window itself).
// - A text field holds what it types whatever the key is bound to; the keys that edit its text, the
//   numeric pad (a price or size typed there) and the edit keys are its own unless its window binds the
//   key to a command of the window's own (the ticket's quick lot on the pad, a price step on an arrow).
// - A button or check box takes Space and Enter; a combo box or list selects by letter: the window's own
//   command on such a key acts first.
// - Up and Down move rows, books and preference boxes: the window's, as are the paging keys, Enter and
//   Escape elsewhere, and every other key. Tab walks the window's fields. Chords and function keys are
//   the key map's wherever the focus is.
constexpr O kTable[kKeyClassCount][kKeyControlCount] = {
    /* Character  */ {F, F, B, B, B, B, B, B},
    /* Space      */ {F, F, B, B, B, B, B, B},
    /* Editing    */ {B, B, W, W, W, W, W, W},
    /* UpDown     */ {W, W, W, W, W, W, W, W},
    /* Paging     */ {W, W, W, W, W, W, W, W},
    /* NumericPad */ {B, B, W, W, W, W, W, W},
    /* Tab        */ {N, N, N, N, N, N, N, N},
    /* Enter      */ {W, W, B, B, W, W, W, W},
    /* Escape     */ {W, W, W, W, W, W, W, W},
    /* CtrlEdit   */ {B, B, E, E, E, E, E, E},
    /* Chord      */ {E, E, E, E, E, E, E, E},
    /* Function   */ {E, E, E, E, E, E, E, E},
    /* Other      */ {W, W, W, W, W, W, W, W},
};

}  // namespace

KeyClass KeyClassOf(unsigned vk, bool shift, bool ctrl, bool alt)
{
    if (vk >= U(VK_F1) && vk <= U(VK_F24))
        return KeyClass::Function;
    if (alt)
        return KeyClass::Chord;
    if (ctrl) {
        const bool edit = vk == 'A' || vk == 'C' || vk == 'V' || vk == 'X' || vk == 'Y' || vk == 'Z' || vk == U(VK_INSERT);
        return edit ? KeyClass::CtrlEdit : KeyClass::Chord;
    }
    if (vk == U(VK_INSERT))
        return shift ? KeyClass::CtrlEdit : KeyClass::Other;
    if (vk == U(VK_SPACE))
        return KeyClass::Space;
    if (IsMainBlock(vk))
        return KeyClass::Character;
    switch (vk) {
    case U(VK_BACK): case U(VK_DELETE): case U(VK_LEFT): case U(VK_RIGHT): case U(VK_HOME): case U(VK_END):
        return KeyClass::Editing;
    case U(VK_UP): case U(VK_DOWN):
        return KeyClass::UpDown;
    case U(VK_PRIOR): case U(VK_NEXT):
        return KeyClass::Paging;
    case U(VK_TAB):
        return KeyClass::Tab;
    case U(VK_RETURN):
        return KeyClass::Enter;
    case U(VK_ESCAPE):
        return KeyClass::Escape;
    default:
        break;
    }
    if (vk >= U(VK_NUMPAD0) && vk <= U(VK_DIVIDE))
        return KeyClass::NumericPad;
    return KeyClass::Other;
}

KeyOwner KeyOwnerOf(KeyControl control, KeyClass keyClass)
{
    return kTable[static_cast<int>(keyClass)][static_cast<int>(control)];
}

const KEY_EXCEPTION& SizeStepExceptionRow()
{
    static constexpr KEY_EXCEPTION row{
        "Size", KeyClassBit(KeyClass::Character) | KeyClassBit(KeyClass::Space), KeyOwner::FieldUnlessBound, true,
        "a character the size never holds is the window's size step where the window binds it (\",\": "
        "\"Reduce Size To Next 1000\")"};
    return row;
}

std::optional<KeyOwner> ExceptionOwnerOf(const KEY_EXCEPTION& row, KeyClass keyClass, bool fieldTakes)
{
    if ((row.classes & KeyClassBit(keyClass)) == 0 || (row.refusedOnly && fieldTakes))
        return std::nullopt;
    return row.owner;
}

char MainBlockCharacter(unsigned vk, bool shift)
{
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<char>(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9')
        return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
    struct OEM {
        unsigned vk;
        char plain, shifted;
    };
    static constexpr OEM kOem[] = {{U(VK_SPACE), ' ', ' '},      {U(VK_OEM_1), ';', ':'},      {U(VK_OEM_PLUS), '=', '+'},
                                   {U(VK_OEM_COMMA), ',', '<'},  {U(VK_OEM_MINUS), '-', '_'},  {U(VK_OEM_PERIOD), '.', '>'},
                                   {U(VK_OEM_2), '/', '?'},      {U(VK_OEM_3), '`', '~'},      {U(VK_OEM_4), '[', '{'},
                                   {U(VK_OEM_5), '\\', '|'},     {U(VK_OEM_6), ']', '}'},      {U(VK_OEM_7), '\'', '"'}};
    for (const OEM& o : kOem)
        if (o.vk == vk)
            return shift ? o.shifted : o.plain;
    return 0;
}

const char* KeyClassName(KeyClass keyClass)
{
    static const char* const kNames[kKeyClassCount] = {
        "character", "Space", "editing key", "Up/Down", "paging key", "numeric pad", "Tab",
        "Enter", "Escape", "Ctrl edit key", "Ctrl/Alt chord", "function key", "other key"};
    return kNames[static_cast<int>(keyClass)];
}

const char* KeyControlName(KeyControl control)
{
    static const char* const kNames[kKeyControlCount] = {"edit", "greyed edit", "button", "check box/radio",
                                                         "combo", "list", "grid", "the window itself"};
    return kNames[static_cast<int>(control)];
}

const char* KeyOwnerName(KeyOwner owner)
{
    switch (owner) {
    case KeyOwner::Field: return "field";
    case KeyOwner::FieldUnlessBound: return "field unless the window binds it";
    case KeyOwner::Window: return "window";
    case KeyOwner::Everywhere: return "key map everywhere";
    case KeyOwner::NextField: return "next field";
    }
    return "?";
}

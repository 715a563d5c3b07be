/*
 * Builds, edits and shows menus kept as a tree of item lists. A CMenu is a handle on a shared
 * MenuData list, and a popup item holds a CMenu of its own, so handles attached to one list see
 * the same changes. A list must first come from CreateMenu, a load or AttachData; until then edits
 * and lookups fail. Edits that name an existing item find it through Locate, which yields the list
 * holding it and its index there. TrackPopupMenu copies the tree into Qt menus, or describes it as
 * text for a scripted answerer, and turns the choice into a command id.
 */
#include "platform/ui/CMenu.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CModalLoops.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/text/MenuText.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QPixmap>

#include <fstream>
#include <functional>
#include <sstream>

struct MenuItem {
    UINT id = 0;
    std::string text;
    UINT flags = 0;  // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP, MF_DEFAULT
    // Set for MF_POPUP items only. The CMenu belongs to this item, but the list inside it may be
    // shared with other handles.
    std::unique_ptr<CMenu> popup;
    // Both bitmaps are borrowed: only the pointers are kept, and they are read again each time the
    // menu is shown, so the bitmaps must live as long as the item uses them.
    CBitmap* unchecked = nullptr;
    CBitmap* checked = nullptr;
};

struct MenuData {
    std::vector<MenuItem> items;
};

namespace {

// Turns parsed items into menu items, calling itself for nested popups.
void AppendItems(CMenu& menu, const std::vector<MenuTextItem>& items)
{
    for (const MenuTextItem& it : items) {
        switch (it.kind) {
        case MenuTextItem::Kind::Separator:
            menu.AppendMenu(MF_SEPARATOR);
            break;
        case MenuTextItem::Kind::Popup: {
            // This handle ends with the case block, but its list lives on because AppendMenu makes
            // the new item share it.
            CMenu popup;
            popup.CreatePopupMenu();
            AppendItems(popup, it.items);
            menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&popup), it.text);
            break;
        }
        case MenuTextItem::Kind::Command:
            menu.AppendMenu(MF_STRING | (it.checked ? MF_CHECKED : 0) | (it.grayed ? MF_GRAYED : 0) |
                                (it.disabled ? MF_DISABLED : 0),
                            it.id, it.text);
            break;
        }
    }
}

}  // namespace


CMenu::CMenu() = default;
CMenu::~CMenu() = default;

BOOL CMenu::CreateMenu()
{
    // Starts a new empty list. Other handles on the previous list keep it unchanged.
    d = std::make_shared<MenuData>();
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

BOOL CMenu::DestroyMenu()
{
    // Gives up only this handle's share; the items are freed when no other handle holds the list.
    // The result is FALSE when there was no list.
    const bool was = d != nullptr;
    d.reset();
    return was;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const std::string& text)
{
    // As a position, the largest UINT is never below the item count, so InsertMenu puts the item
    // at the end.
    return InsertMenu(static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrPopup, text);
}

// Shares a popup's items: the new item's menu and the caller's menu show one list.
static void SharePopup(MenuItem& item, UINT_PTR idOrPopup)
{
    auto* source = reinterpret_cast<CMenu*>(idOrPopup);
    item.popup = std::make_unique<CMenu>();
    // A null or uncreated source still gives the item an empty list of its own, so a popup item
    // starts with a list that can be filled through GetSubMenu.
    if (source && source->IsCreated())
        item.popup->AttachData(source->Data());
    else
        item.popup->CreatePopupMenu();
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, const std::string& text)
{
    if (!d)
        return FALSE;
    MenuItem item;
    // Keeps only the kind and state bits; MF_BYPOSITION describes the call, not the item, and is
    // dropped.
    item.flags = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP | MF_DEFAULT);
    item.text = text;
    if (flags & MF_POPUP) {
        SharePopup(item, idOrPopup);
        item.id = static_cast<UINT>(-1);
    } else if (!(flags & MF_SEPARATOR)) {
        item.id = static_cast<UINT>(idOrPopup);
    }
    MenuData* owner = d.get();
    // Appending is the default: a position at or past the end leaves this index as it is.
    std::size_t index = d->items.size();
    if (flags & MF_BYPOSITION) {
        if (position < d->items.size())
            index = position;
    } else if (position != static_cast<UINT>(-1)) {
        // Before the item with that command, searching popups too; appended when not found.
        if (!Locate(position, MF_BYCOMMAND, owner, index)) {
            owner = d.get();
            index = d->items.size();
        }
    }
    // The owner may be a popup's list when the command was found there. Inserting can move the
    // items in memory, so references to a MenuItem do not survive it, while pointers from
    // GetSubMenu do, since the popup objects stay where they are.
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return TRUE;
}

// Finds an item and reports the list that holds it and its index. A position refers to this menu's
// own list only, while a command id is searched through nested popups too. On failure both outputs
// keep their old values. The owner pointer is not a share, so it is good only while that list
// exists.
bool CMenu::Locate(UINT item, UINT flags, MenuData*& owner, std::size_t& index) const
{
    if (!d)
        return false;
    if (flags & MF_BYPOSITION) {
        if (item >= d->items.size())
            return false;
        owner = d.get();
        index = item;
        return true;
    }
    // Goes depth first in display order, so with duplicate ids the first one met wins, even if it
    // sits in a popup ahead of a top-level item.
    std::function<bool(MenuData*)> search = [&](MenuData* m) {
        for (std::size_t i = 0; i < m->items.size(); ++i) {
            MenuItem& it = m->items[i];
            // Separators have id 0 and popups have the largest UINT as id; skipping both keeps a
            // search for those values from hitting them. Popups can therefore be addressed by
            // position only.
            if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == item) {
                owner = m;
                index = i;
                return true;
            }
            if (it.popup && it.popup->d && search(it.popup->d.get()))
                return true;
        }
        return false;
    };
    return search(d.get());
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, const std::string& text)
{
    MenuData* owner = nullptr;
    std::size_t index = 0;
    if (!Locate(position, flags, owner, index))
        return FALSE;
    MenuItem& it = owner->items[index];
    // The bitmaps are the only part of the old item that survives. Text, id, popup and all state
    // are replaced, so a check mark or default flag not passed again is lost.
    CBitmap* checked = it.checked;
    CBitmap* unchecked = it.unchecked;
    it = MenuItem{};
    it.flags = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP | MF_DEFAULT);
    it.text = text;
    it.checked = checked;
    it.unchecked = unchecked;
    if (flags & MF_POPUP) {
        SharePopup(it, idOrPopup);
        it.id = static_cast<UINT>(-1);
    } else if (!(flags & MF_SEPARATOR)) {
        it.id = static_cast<UINT>(idOrPopup);
    }
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags)
{
    MenuData* owner = nullptr;
    std::size_t index = 0;
    if (!Locate(position, flags, owner, index))
        return FALSE;
    // Also destroys the item's popup handle, so a pointer obtained from GetSubMenu for it is no
    // longer valid. The popup's list remains if another handle shares it.
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags)
{
    MenuData* owner = nullptr;
    std::size_t index = 0;
    if (!Locate(item, flags, owner, index))
        return kMenuStateError;
    MenuItem& it = owner->items[index];
    // An unchecked item gives 0, which differs from kMenuStateError for an item not found.
    const UINT old = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags)
{
    MenuData* owner = nullptr;
    std::size_t index = 0;
    if (!Locate(item, flags, owner, index))
        return kMenuStateError;
    MenuItem& it = owner->items[index];
    const UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    // Replaces both bits together, so MF_ENABLED, being 0, clears greyed and disabled alike.
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

// Checks one item of a range and unchecks the others. If the chosen item is outside the range or
// missing, the rest are still unchecked and the result is FALSE.
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags)
{
    if (!d)
        return FALSE;
    bool found = false;
    if (flags & MF_BYPOSITION) {
        for (UINT p = first; p <= last && p < d->items.size(); ++p) {
            MenuItem& it = d->items[p];
            it.flags = p == item ? (it.flags | MF_CHECKED) : (it.flags & ~MF_CHECKED);
            found = found || p == item;
        }
        return found;
    }
    // Each id is looked up separately, so gaps in the range are skipped and the items may lie in
    // different popups. With first 10, last 12 and item 11, commands 10 and 12 lose their mark and
    // 11 gets it.
    for (UINT id = first; id <= last; ++id) {
        MenuData* owner = nullptr;
        std::size_t index = 0;
        if (Locate(id, MF_BYCOMMAND, owner, index)) {
            MenuItem& it = owner->items[index];
            it.flags = id == item ? (it.flags | MF_CHECKED) : (it.flags & ~MF_CHECKED);
            found = found || id == item;
        }
    }
    return found;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    MenuData* owner = nullptr;
    std::size_t index = 0;
    if (!Locate(item, flags, owner, index))
        return kMenuStateError;
    const MenuItem& it = owner->items[index];
    UINT state = it.flags;
    // For a popup the item count takes the bits from 8 up, which pushes out higher flags such as
    // MF_DEFAULT. A plain popup with 3 items gives 0x0010 | 0x0300 = 0x0310.
    if (it.popup && it.popup->d)
        state = (state & 0xFF) | (static_cast<UINT>(it.popup->d->items.size()) << 8);
    return state;
}

// Tells a menu without a list (-1) from an empty one (0).
int CMenu::GetMenuItemCount() const { return d ? static_cast<int>(d->items.size()) : -1; }

UINT CMenu::GetMenuItemID(int position) const
{
    if (!d || position < 0 || position >= static_cast<int>(d->items.size()))
        return static_cast<UINT>(-1);
    const MenuItem& it = d->items[static_cast<std::size_t>(position)];
    if (it.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    if (it.flags & MF_SEPARATOR)
        return 0;
    return it.id;
}

int CMenu::GetMenuString(UINT item, std::string& text, UINT flags) const
{
    MenuData* owner = nullptr;
    std::size_t index = 0;
    // Cleared before the lookup, so a failed call leaves no old text behind. The result 0 can mean
    // either a missing item or an empty text.
    text.clear();
    if (!Locate(item, flags, owner, index))
        return 0;
    text = owner->items[index].text;
    return static_cast<int>(text.size());
}

std::string CMenu::GetMenuString(UINT item, UINT flags) const
{
    std::string text;
    GetMenuString(item, text, flags);
    return text;
}

// The pointer stays owned by the item: callers must not delete it, and must not keep it past the
// item's removal or modification. The result is null for items that are not popups.
CMenu* CMenu::GetSubMenu(int position) const
{
    if (!d || position < 0 || position >= static_cast<int>(d->items.size()))
        return nullptr;
    return d->items[static_cast<std::size_t>(position)].popup.get();
}

BOOL CMenu::SetMenuItemBitmaps(UINT position, UINT flags, CBitmap* unchecked, CBitmap* checked)
{
    MenuData* owner = nullptr;
    std::size_t index = 0;
    if (!Locate(position, flags, owner, index))
        return FALSE;
    owner->items[index].unchecked = unchecked;
    owner->items[index].checked = checked;
    return TRUE;
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition)
{
    MenuData* owner = nullptr;
    std::size_t index = 0;
    if (!Locate(item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, owner, index))
        return FALSE;
    // Only the list holding the item is cleared, so every popup level can have a default item of
    // its own.
    for (MenuItem& it : owner->items)
        it.flags &= ~MF_DEFAULT;
    owner->items[index].flags |= MF_DEFAULT;
    return TRUE;
}

BOOL CMenu::LoadFromText(const std::string& text, std::string* error)
{
    std::vector<MenuTextItem> items;
    if (!ParseMenuText(text, items, error))
        return FALSE;
    // Built in a separate menu and taken over at the end, so text that fails to parse leaves the
    // current items untouched.
    CMenu root;
    root.CreateMenu();
    AppendItems(root, items);
    d = root.d;
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT resourceId)
{
    const std::string path = ResourcePath("menus/" + std::to_string(resourceId) + ".menu");
    if (path.empty())
        return FALSE;
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string error;
    if (!LoadFromText(buffer.str(), &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return FALSE;
    }
    return TRUE;
}

std::string CMenu::Describe() const
{
    std::string out;
    // Indents by two blanks per level: command 5 "Cut" inside the popup "Edit" gives the line
    // "Edit", then two blanks, "5", a tab and "Cut".
    std::function<void(const MenuData*, int)> walk = [&](const MenuData* m, int depth) {
        for (const MenuItem& it : m->items) {
            out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
            if (it.flags & MF_SEPARATOR)
                out += "-\n";
            else if (it.popup) {
                out += it.text + "\n";
                if (it.popup->d)
                    walk(it.popup->d.get(), depth + 1);
            } else {
                out += std::to_string(it.id) + "\t" + it.text + "\n";
            }
        }
    };
    if (d)
        walk(d.get(), 0);
    return out;
}

std::vector<UINT> CMenu::GreyedCommands() const
{
    std::vector<UINT> greyed;
    std::function<void(const MenuData*, bool)> walk = [&](const MenuData* m, bool inGreyed) {
        for (const MenuItem& it : m->items) {
            // Greyness passes down: once a popup is greyed, every command below it counts as
            // greyed whatever its own flags. The popup itself is not listed, as it has no command
            // id.
            const bool grey = inGreyed || (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
            if (it.flags & MF_SEPARATOR)
                continue;
            if (it.popup) {
                if (it.popup->d)
                    walk(it.popup->d.get(), grey);
            } else if (grey) {
                greyed.push_back(it.id);
            }
        }
    };
    if (d)
        walk(d.get(), false);
    return greyed;
}

namespace {

// Copies the items into Qt objects, so later changes to the list do not reach a menu already
// filled. Greyed and disabled look the same here, and popups take no bitmap, check mark or default
// font.
void Fill(QMenu* menu, const MenuData* data)
{
    for (const MenuItem& it : data->items) {
        if (it.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        QString text = ToQString(it.text);
        if (it.popup) {
            QMenu* sub = menu->addMenu(text);
            if (it.popup->Data())
                Fill(sub, it.popup->Data().get());
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            continue;
        }
        QAction* a = menu->addAction(text);
        // The id travels with the action and is read back after the choice. Submenu entries get no
        // such data.
        a->setData(it.id);
        a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        // The bitmap for the current state replaces Qt's check mark. A checked item without a
        // checked bitmap falls back to the normal mark.
        CBitmap* image = (it.flags & MF_CHECKED) ? it.checked : it.unchecked;
        if (image && image->Image()) {
            a->setIcon(QIcon(QPixmap::fromImage(*image->Image())));
        } else if (it.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        if (it.flags & MF_DEFAULT) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
    }
}

}  // namespace

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*)
{
    CP_ASSERT_UI_THREAD();
    if (!d)
        return FALSE;
    UINT chosen = 0;
    // With an answerer installed no widget is created; the answer's result is taken as the chosen
    // command id.
    if (CModalService::Answerer()) {
        ModalQuestion q;
        q.kind = ModalKind::PopupMenu;
        q.text = Describe();
        q.greyed = GreyedCommands();
        q.style = flags;
        q.path = std::to_string(x) + "," + std::to_string(y);
        chosen = static_cast<UINT>(CModalService::Ask(q, owner).result);
    } else {
        // On the heap: the owner may go while the menu is up, and its widget's children go with it.
        QPointer<QMenu> held = new QMenu(owner ? owner->GetWidget() : nullptr);
        QMenu& menu = *held;
        Fill(&menu, d.get());
        QPoint at(x, y);
        // Measured after Fill, because the size depends on the items. At x = 200 with a width of
        // 80, TPM_RIGHTALIGN opens the menu at 120 and TPM_CENTERALIGN at 160.
        const QSize size = menu.sizeHint();
        if (flags & TPM_RIGHTALIGN)
            at.rx() -= size.width();
        else if (flags & TPM_CENTERALIGN)
            at.rx() -= size.width() / 2;
        if (flags & TPM_BOTTOMALIGN)
            at.ry() -= size.height();
        else if (flags & TPM_VCENTERALIGN)
            at.ry() -= size.height() / 2;
        {
            // Gives CModalLoops a way to close the menu while exec runs. The captured QPointer
            // turns null once the menu is destroyed, and the call then does nothing.
            CModalLoops::Scope scope([held] {
                if (held)
                    held->close();
            });
            // The actions die with the menu, so held must be tested before the action is read. A
            // dismissed menu returns no action, which leaves chosen at 0.
            if (QAction* a = held->exec(at); a && held && a->data().isValid())
                chosen = a->data().toUInt();
        }
        // If the owner's widget already took the menu with it, this deletes null, which does
        // nothing.
        delete held.data();
    }
    // Here the BOOL carries the command id itself, with 0 meaning that nothing was chosen.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // The zero high word is notification code 0, which CMessageMap matches to OnCommand entries.
    // The id is cut to 16 bits, so posted commands must be at most 65535. With TPM_NONOTIFY
    // nothing is posted, but the result still tells whether something was chosen.
    if (chosen != 0 && owner && !(flags & TPM_NONOTIFY))
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return chosen != 0;
}

/*
 * Keeps the tree in nodes of its own and treats the QTreeWidget as a view of them. Calls from code
 * change the nodes under the state lock and schedule a sync; SyncToWidget then rebuilds the
 * widget's items if m_version has moved, or else only brings expansion, selection and colours up
 * to date. User actions come back through Qt signals, which update the nodes and notify the
 * parent, while m_syncing keeps the sync's own changes from being taken for the user's. An
 * HTREEITEM is a plain node pointer, which Valid looks up in a set of live nodes.
 */
#include "platform/ui/CTreeCtrl.h"

#include "platform/ui/CDC.h"
#include "platform/ui/QtText.h"
#include "platform/ui/SysColors.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <mutex>
#include <unordered_set>

// A node owns its children, and parent is a plain pointer back. Each tree has one hidden root with
// a null parent; the items a caller sees hang below it.
struct TreeNode {
    std::string text;
    std::uintptr_t data = 0;
    UINT state = 0;
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children;
    // Set by Rebuild, so it is null from insertion until the next sync. The widget owns the item.
    QTreeWidgetItem* shown = nullptr;  // interface thread
};

namespace {
// Only the addresses of these nodes matter: they give the TVI_ constants values that no real item
// can have.
TreeNode g_markers[4];
std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// The data role under which each widget item carries the address of its node.
constexpr int kNodeRole = Qt::UserRole + 1;
}  // namespace

const HTREEITEM TVI_ROOT = &g_markers[0];
const HTREEITEM TVI_FIRST = &g_markers[1];
const HTREEITEM TVI_LAST = &g_markers[2];
const HTREEITEM TVI_SORT = &g_markers[3];

// Live nodes, so that a stale handle is refused instead of followed.
namespace {
std::unordered_set<const TreeNode*>& LiveNodes()
{
    static std::unordered_set<const TreeNode*> live;
    return live;
}
// Guards the live set. Where both locks are needed, the state lock is taken first and this one
// inside it; the reverse order could deadlock.
std::mutex g_liveLock;
// Takes a whole subtree out of the live set. It walks the nodes, so it must run before they are
// destroyed.
void Forget(const TreeNode* n)
{
    // The children are done before the lock is taken, because std::mutex cannot be locked again by
    // the thread that holds it.
    for (const auto& c : n->children)
        Forget(c.get());
    std::lock_guard lock(g_liveLock);
    LiveNodes().erase(n);
}
}  // namespace

// Asks the parent for custom drawing once per paint, before Qt draws the items, and keeps the
// reply for TreeDelegate.
class TreeWidget : public QTreeWidget {
public:
    explicit TreeWidget(QWidget* parent) : QTreeWidget(parent) {}
    CTreeCtrl* tree = nullptr;
    LRESULT prepaintReply = CDRF_DODEFAULT;

protected:
    void paintEvent(QPaintEvent* ev) override
    {
        prepaintReply = CDRF_DODEFAULT;
        // The painter must end with this block: the base class opens its own painter on the
        // viewport, and Qt allows one active painter on a widget at a time.
        if (tree) {
            QPainter painter(viewport());
            CDC dc(&painter);
            NMTVCUSTOMDRAW cd{};
            cd.nmcd.hdr.code = NM_CUSTOMDRAW;
            cd.nmcd.dwDrawStage = CDDS_PREPAINT;
            cd.nmcd.dc = &dc;
            prepaintReply = tree->SendNotify(cd.nmcd.hdr);
        }
        QTreeWidget::paintEvent(ev);
    }
};

// Draws one item's text and background, letting the parent change colours and font or take over
// the drawing when it asked for that at the prepaint stage.
class TreeDelegate : public QStyledItemDelegate {
public:
    TreeDelegate(TreeWidget* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CTreeCtrl* tree = m_view->tree;
        auto* node = reinterpret_cast<TreeNode*>(index.data(kNodeRole).value<quintptr>());
        if (!tree || !node) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        COLORREF text, back;
        std::uintptr_t data;
        int level = 0;
        {
            // Copies what is needed and releases the lock before SendNotify, since the parent's
            // handler may call back into the tree.
            std::lock_guard lock(tree->StateLock());
            text = tree->m_text;
            back = tree->m_bk;
            data = node->data;
            // Counts the ancestors below the hidden root: a top-level item gets 0, its child 1.
            for (TreeNode* p = node->parent; p && p->parent; p = p->parent)
                ++level;
        }
        const bool selected = option.state & QStyle::State_Selected;
        QFont font = option.font;
        // Items are announced only if the reply to the prepaint stage asked for it.
        if (m_view->prepaintReply & CDRF_NOTIFYITEMDRAW) {
            CDC dc(painter);
            CFont* before = dc.GetCurrentFont();
            NMTVCUSTOMDRAW cd{};
            cd.nmcd.hdr.code = NM_CUSTOMDRAW;
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            cd.nmcd.dc = &dc;
            // QRect::right() is the last pixel inside, while RECT ends one past it: left 10 and
            // width 20 give right() 29 and a RECT right of 30.
            cd.nmcd.rc = RECT{option.rect.left(), option.rect.top(), option.rect.right() + 1, option.rect.bottom() + 1};
            cd.nmcd.dwItemSpec = reinterpret_cast<std::uintptr_t>(node);
            cd.nmcd.uItemState = selected ? CDIS_SELECTED : 0;
            cd.nmcd.lItemlParam = static_cast<LPARAM>(data);
            cd.clrText = text;
            cd.clrTextBk = back;
            cd.iLevel = level;
            const LRESULT reply = tree->SendNotify(cd.nmcd.hdr);
            // The parent has drawn the item itself, so nothing more is painted.
            if (reply & CDRF_SKIPDEFAULT)
                return;
            text = cd.clrText;
            back = cd.clrTextBk;
            if ((reply & CDRF_NEWFONT) && dc.GetCurrentFont() != before)
                font = dc.GetCurrentFont()->ToQFont();
        }
        // Comes after the parent's reply, so the highlight colours override its choice for a
        // selected item.
        if (selected) {
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
            back = GetSysColor(COLOR_HIGHLIGHT);
        }
        painter->save();
        painter->setFont(font);
        const QFontMetrics fm(font);
        const QString s = index.data(Qt::DisplayRole).toString();
        QRect r = option.rect;
        // The background covers the text and 2 pixels on either side, not the whole row: a text 50
        // wide fills 54, or less if the row is narrower.
        r.setWidth(std::min(r.width(), fm.horizontalAdvance(s) + 4));
        painter->fillRect(r, ToQColor(back));
        painter->setPen(ToQColor(text));
        painter->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, s);
        painter->restore();
    }

private:
    TreeWidget* m_view;
};

CTreeCtrl::CTreeCtrl() : m_root(std::make_unique<TreeNode>()) {}

CTreeCtrl::~CTreeCtrl()
{
    if (auto* view = dynamic_cast<TreeWidget*>(GetWidget()))
        view->tree = nullptr;  // the widget may outlive this object briefly
    // Must come before m_root is destroyed, so that handles still held elsewhere are refused from
    // now on.
    Forget(m_root.get());
}

// Compares and looks up the address without following it, so a handle to a deleted item may be
// passed. The TVI_ markers and the hidden root are refused; methods that accept them test for them
// first.
bool CTreeCtrl::Valid(HTREEITEM item) const
{
    if (!item || item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST || item == TVI_SORT || item == m_root.get())
        return false;
    std::lock_guard lock(g_liveLock);
    return LiveNodes().count(item) != 0;
}

QWidget* CTreeCtrl::CreateWidget(QWidget* parent)
{
    auto* view = new TreeWidget(parent);
    view->tree = this;
    view->setHeaderHidden(true);
    view->setColumnCount(1);
    view->setRootIsDecorated((GetStyle() & TVS_LINESATROOT) != 0 || true);
    view->setItemDelegate(new TreeDelegate(view));
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

void CTreeCtrl::OnWidgetAttached()
{
    auto* view = dynamic_cast<TreeWidget*>(GetWidget());
    if (!view)
        return;
    view->tree = this;
    // With SignalContext() as the receiver, Qt drops these connections when that object is
    // destroyed.
    QObject::connect(view, &QTreeWidget::currentItemChanged, SignalContext(), [this] { SelectionFromWidget(); });
    QObject::connect(view, &QTreeWidget::itemExpanded, SignalContext(), [this](QTreeWidgetItem* i) { ExpansionFromWidget(i, true); });
    QObject::connect(view, &QTreeWidget::itemCollapsed, SignalContext(), [this](QTreeWidgetItem* i) { ExpansionFromWidget(i, false); });
    // Turns mouse and context-menu events into the messages and notifications the parent expects.
    struct Clicks : QObject {
        CTreeCtrl* tree;
        bool eventFilter(QObject*, QEvent* ev) override
        {
            if (ev->type() == QEvent::ContextMenu) {
                auto* ce = static_cast<QContextMenuEvent*>(ev);
                const QPoint g = ce->globalPos();
                // A menu opened from the keyboard has no mouse position and is marked by 0xFFFF in
                // both halves; otherwise the halves hold the screen position.
                const LPARAM lp = ce->reason() == QContextMenuEvent::Keyboard
                                      ? MAKELPARAM(0xFFFF, 0xFFFF)
                                      : MAKELPARAM(static_cast<WORD>(g.x()), static_cast<WORD>(g.y()));
                tree->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree->GetSafeHwnd()), lp);
                return true;
            }
            // Clicks are reported on release. Qt sends press, release, double click, release for a
            // double click, so the parent hears NM_CLICK, NM_DBLCLK, NM_CLICK.
            if (ev->type() != QEvent::MouseButtonRelease && ev->type() != QEvent::MouseButtonDblClick)
                return false;
            auto* me = static_cast<QMouseEvent*>(ev);
            NMHDR hdr{};
            if (me->button() == Qt::LeftButton)
                hdr.code = ev->type() == QEvent::MouseButtonDblClick ? NM_DBLCLK : NM_CLICK;
            else if (me->button() == Qt::RightButton)
                hdr.code = NM_RCLICK;
            if (hdr.code)
                tree->SendNotify(hdr);
            // Passed on, since the tree still needs the event for its own handling.
            return false;
        }
    };
    auto* clicks = new Clicks;
    clicks->tree = this;
    clicks->setParent(SignalContext());
    // Mouse events of a scrolling view arrive at its viewport, not at the view itself.
    view->viewport()->installEventFilter(clicks);
}

// Reads the node address stored by Rebuild; null gives null. The result is not checked against the
// live set.
HTREEITEM CTreeCtrl::NodeOf(const void* qtItem) const
{
    if (!qtItem)
        return nullptr;
    auto* item = static_cast<const QTreeWidgetItem*>(qtItem);
    return reinterpret_cast<TreeNode*>(item->data(0, kNodeRole).value<quintptr>());
}

// Handles a selection made in the widget. The parent is asked first with TVN_SELCHANGING;
// m_selected changes only if it agrees, and TVN_SELCHANGED follows. The state lock is not held
// during either notification.
void CTreeCtrl::SelectionFromWidget()
{
    auto* view = dynamic_cast<QTreeWidget*>(GetWidget());
    if (m_syncing || !view)
        return;
    HTREEITEM now = NodeOf(view->currentItem());
    HTREEITEM old;
    {
        std::lock_guard lock(StateLock());
        old = m_selected;
    }
    // The widget moved to what is already selected, so there is nothing to announce.
    if (now == old)
        return;
    NMTREEVIEW nm{};
    nm.hdr.code = TVN_SELCHANGING;
    nm.itemOld.hItem = old;
    nm.itemNew.hItem = now;
    nm.itemOld.lParam = Valid(old) ? static_cast<LPARAM>(GetItemData(old)) : 0;
    nm.itemNew.lParam = Valid(now) ? static_cast<LPARAM>(GetItemData(now)) : 0;
    if (SendNotify(nm.hdr) != 0) {
        // Putting the old item back raises currentItemChanged again; the flag makes that nested
        // call return at once.
        m_syncing = true;
        view->setCurrentItem(Valid(old) ? old->shown : nullptr);
        m_syncing = false;
        return;
    }
    {
        std::lock_guard lock(StateLock());
        m_selected = now;
    }
    nm.hdr.code = TVN_SELCHANGED;
    SendNotify(nm.hdr);
}

// Records an expansion made in the widget in the node, so that the next sync does not undo it, and
// then tells the parent.
void CTreeCtrl::ExpansionFromWidget(void* qtItem, bool expanded)
{
    if (m_syncing)
        return;
    HTREEITEM node = NodeOf(qtItem);
    if (!Valid(node))
        return;
    {
        std::lock_guard lock(StateLock());
        node->state = expanded ? (node->state | TVIS_EXPANDED) : (node->state & ~TVIS_EXPANDED);
    }
    NMTREEVIEW nm{};
    nm.hdr.code = TVN_ITEMEXPANDED;
    nm.action = expanded ? TVE_EXPAND : TVE_COLLAPSE;
    nm.itemNew.hItem = node;
    SendNotify(nm.hdr);
}

// Recreates all widget items from the nodes. SyncToWidget calls it with the state lock held,
// m_syncing set and the widget known to exist.
void CTreeCtrl::Rebuild()
{
    auto* view = dynamic_cast<QTreeWidget*>(GetWidget());
    const int scroll = view->verticalScrollBar()->value();
    // Deletes the old items, which leaves the nodes' shown pointers dangling until the pass below
    // renews them.
    view->clear();
    std::function<void(TreeNode*, QTreeWidgetItem*)> add = [&](TreeNode* n, QTreeWidgetItem* parent) {
        for (auto& c : n->children) {
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
            item->setText(0, ToQString(c->text));
            item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(c.get())));
            if (c->state & TVIS_BOLD) {
                QFont f = view->font();
                f.setBold(true);
                item->setFont(0, f);
            }
            c->shown = item;
            add(c.get(), item);
        }
    };
    add(m_root.get(), nullptr);
    // Expansion is applied in a second pass, once each item has its children.
    std::function<void(TreeNode*)> expand = [&](TreeNode* n) {
        for (auto& c : n->children) {
            if (c->shown)
                c->shown->setExpanded((c->state & TVIS_EXPANDED) != 0);
            expand(c.get());
        }
    };
    expand(m_root.get());
    view->verticalScrollBar()->setValue(scroll);
}

void CTreeCtrl::SyncToWidget()
{
    CWnd::SyncToWidget();
    auto* view = dynamic_cast<QTreeWidget*>(GetWidget());
    if (!view)
        return;
    // Set before any widget change: the signals raised below reach handlers that return on this
    // flag before they touch the state lock, which is held here.
    m_syncing = true;
    {
        std::lock_guard lock(StateLock());
        if (m_shownVersion != m_version) {
            Rebuild();
            m_shownVersion = m_version;
        } else {
            // Expansion may have changed without a structure change.
            std::function<void(TreeNode*)> expand = [&](TreeNode* n) {
                for (auto& c : n->children) {
                    if (c->shown && c->shown->isExpanded() != ((c->state & TVIS_EXPANDED) != 0))
                        c->shown->setExpanded((c->state & TVIS_EXPANDED) != 0);
                    expand(c.get());
                }
            };
            expand(m_root.get());
        }
        // An empty selection gives null, which clears the widget's current item.
        QTreeWidgetItem* want = m_selected && m_selected->shown ? m_selected->shown : nullptr;
        if (view->currentItem() != want)
            view->setCurrentItem(want);
        QPalette pal = view->palette();
        pal.setColor(QPalette::Base, ToQColor(m_bk));
        pal.setColor(QPalette::Text, ToQColor(m_text));
        view->setPalette(pal);
    }
    view->viewport()->update();
    m_syncing = false;
}

// Returns a handle that is usable at once, while the widget item appears with the next sync. A
// null parent means the top level; a stale one gives null and inserts nothing.
HTREEITEM CTreeCtrl::InsertItem(const std::string& text, HTREEITEM parent, HTREEITEM after)
{
    HTREEITEM created;
    {
        std::lock_guard lock(StateLock());
        TreeNode* p = (parent == TVI_ROOT || parent == nullptr) ? m_root.get() : parent;
        if (p != m_root.get() && !Valid(p))
            return nullptr;
        auto node = std::make_unique<TreeNode>();
        node->text = text;
        node->parent = p;
        created = node.get();
        auto& kids = p->children;
        // The end is the default, so TVI_LAST, a null after and an after that is not a child of
        // this parent all append.
        auto pos = kids.end();
        if (after == TVI_FIRST) {
            pos = kids.begin();
        } else if (after == TVI_SORT) {
            // Goes before the first sibling that sorts later, ignoring case: "Banana" among
            // "Apple" and "cherry" passes "apple" and stops at "cherry". Equal texts keep their
            // order of insertion. The siblings are expected to be sorted already.
            const std::string key = Lower(text);
            pos = std::find_if(kids.begin(), kids.end(), [&](const auto& c) { return Lower(c->text) > key; });
        } else if (after != TVI_LAST && after) {
            pos = std::find_if(kids.begin(), kids.end(), [&](const auto& c) { return c.get() == after; });
            // insert() places the node before the position, so step past the sibling it is to
            // follow.
            if (pos != kids.end())
                ++pos;
        }
        kids.insert(pos, std::move(node));
        {
            std::lock_guard live(g_liveLock);
            LiveNodes().insert(created);
        }
        ++m_version;
    }
    ScheduleSync();
    return created;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (item == TVI_ROOT)
        return DeleteAllItems();
    {
        std::lock_guard lock(StateLock());
        if (!Valid(item))
            return FALSE;
        // Walks up from the selected item, so the selection is also cleared when the deleted item
        // is one of its ancestors; otherwise m_selected would point to a destroyed node.
        for (HTREEITEM s = m_selected; s; s = s->parent)
            if (s == item)
                m_selected = nullptr;
        Forget(item);
        // A live item has a parent, because the hidden root is never put in the live set.
        auto& kids = item->parent->children;
        kids.erase(std::find_if(kids.begin(), kids.end(), [&](const auto& c) { return c.get() == item; }));
        ++m_version;
    }
    ScheduleSync();
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    {
        std::lock_guard lock(StateLock());
        // The hidden root itself stays, so the tree can be filled again.
        for (auto& c : m_root->children)
            Forget(c.get());
        m_root->children.clear();
        m_selected = nullptr;
        ++m_version;
    }
    ScheduleSync();
    return TRUE;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const
{
    std::lock_guard lock(StateLock());
    return Valid(item) ? item->text : std::string();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text)
{
    {
        std::lock_guard lock(StateLock());
        if (!Valid(item))
            return FALSE;
        item->text = text;
        ++m_version;
    }
    ScheduleSync();
    return TRUE;
}

// Needs no sync: the value is not displayed, and the delegate reads it from the node at each
// paint.
BOOL CTreeCtrl::SetItemData(HTREEITEM item, std::uintptr_t data)
{
    std::lock_guard lock(StateLock());
    if (!Valid(item))
        return FALSE;
    item->data = data;
    return TRUE;
}

std::uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const
{
    std::lock_guard lock(StateLock());
    return Valid(item) ? item->data : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    {
        std::lock_guard lock(StateLock());
        if (!Valid(item))
            return FALSE;
        // Only bits in the mask change: state 0110 with mask 0011 and new bits 0001 becomes 0101.
        item->state = (item->state & ~mask) | (state & mask);
        // The selection itself lives in m_selected, so taking the bit from an item that is not
        // selected leaves the current selection alone.
        if (mask & TVIS_SELECTED)
            m_selected = (state & TVIS_SELECTED) ? item : (m_selected == item ? nullptr : m_selected);
        // The bold font is set only in Rebuild, so this bit has to force one; expansion and
        // selection are brought over by any sync.
        if (mask & TVIS_BOLD)
            ++m_version;
    }
    ScheduleSync();
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    std::lock_guard lock(StateLock());
    if (!Valid(item))
        return 0;
    // The selected bit stored in a node can be out of date after SelectItem chose another item, so
    // it is worked out from m_selected.
    return ((item->state & ~TVIS_SELECTED) | (item == m_selected ? TVIS_SELECTED : 0)) & mask;
}

// Changes the node and leaves the widget to the sync. As m_syncing is set there, the parent gets
// no TVN_ITEMEXPANDED for it.
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    {
        std::lock_guard lock(StateLock());
        if (!Valid(item))
            return FALSE;
        // The low two bits choose the action; any higher flags are ignored.
        switch (code & 3) {
        case TVE_EXPAND: item->state |= TVIS_EXPANDED; break;
        case TVE_COLLAPSE: item->state &= ~TVIS_EXPANDED; break;
        case TVE_TOGGLE: item->state ^= TVIS_EXPANDED; break;
        default: return FALSE;
        }
    }
    ScheduleSync();
    return TRUE;
}

// The first top-level item, not the hidden root, which is not handed out to callers.
HTREEITEM CTreeCtrl::GetRootItem() const
{
    std::lock_guard lock(StateLock());
    return m_root->children.empty() ? nullptr : m_root->children.front().get();
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    std::lock_guard lock(StateLock());
    // A top-level item reports null instead of exposing the hidden root.
    if (!Valid(item) || item->parent == m_root.get())
        return nullptr;
    return item->parent;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    std::lock_guard lock(StateLock());
    // Null and TVI_ROOT both stand for the top level, while a stale handle gives null.
    const TreeNode* n = (item == TVI_ROOT || item == nullptr) ? m_root.get() : (Valid(item) ? item : nullptr);
    return n && !n->children.empty() ? n->children.front().get() : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    std::lock_guard lock(StateLock());
    if (!Valid(item))
        return nullptr;
    const auto& kids = item->parent->children;
    // The bound leaves out the last child, which has no next sibling and so falls through to null.
    for (std::size_t i = 0; i + 1 < kids.size(); ++i)
        if (kids[i].get() == item)
            return kids[i + 1].get();
    return nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    std::lock_guard lock(StateLock());
    if (!Valid(item))
        return nullptr;
    const auto& kids = item->parent->children;
    // Starts at 1 because the first child has no previous sibling.
    for (std::size_t i = 1; i < kids.size(); ++i)
        if (kids[i].get() == item)
            return kids[i - 1].get();
    return nullptr;
}

// TVGN_ROOT and TVGN_CARET ignore the item. The state lock is taken by the method called, not
// here.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const
{
    switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(item);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(item);
    case TVGN_PARENT: return GetParentItem(item);
    case TVGN_CHILD: return GetChildItem(item);
    case TVGN_CARET: return GetSelectedItem();
    default: return nullptr;
    }
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    std::lock_guard lock(StateLock());
    return Valid(item) && !item->children.empty();
}

UINT CTreeCtrl::GetCount() const
{
    std::lock_guard lock(StateLock());
    // Adds one per child plus everything below it, without the hidden root: two top-level items,
    // one of them with three children, give 5.
    std::function<UINT(const TreeNode*)> count = [&](const TreeNode* n) {
        UINT c = 0;
        for (const auto& k : n->children)
            c += 1 + count(k.get());
        return c;
    };
    return count(m_root.get());
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    std::lock_guard lock(StateLock());
    return m_selected;
}

// Null clears the selection. The parent hears neither TVN_SELCHANGING nor TVN_SELCHANGED, because
// the widget follows during a sync.
BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    {
        std::lock_guard lock(StateLock());
        if (item && !Valid(item))
            return FALSE;
        m_selected = item;
        // Opens the ancestors but not the item itself. No new version is needed, as the sync
        // compares expansion even without a rebuild.
        for (HTREEITEM p = item ? item->parent : nullptr; p && p != m_root.get(); p = p->parent)
            p->state |= TVIS_EXPANDED;  // a selected item is shown
    }
    ScheduleSync();
    return TRUE;
}

BOOL CTreeCtrl::SetBkColor(COLORREF color)
{
    {
        std::lock_guard lock(StateLock());
        // Read by the delegate at each paint and put into the widget's palette by the sync.
        m_bk = color;
    }
    ScheduleSync();
    return TRUE;
}

BOOL CTreeCtrl::SetTextColor(COLORREF color)
{
    {
        std::lock_guard lock(StateLock());
        m_text = color;
    }
    ScheduleSync();
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(POINT p, UINT* flags) const
{
    auto* view = dynamic_cast<QTreeWidget*>(GetWidget());
    if (!view)
        return nullptr;
    // The point is relative to the whole control, while itemAt expects viewport coordinates.
    QTreeWidgetItem* item = view->itemAt(view->viewport()->mapFrom(view, QPoint(p.x, p.y)));
    if (flags)
        *flags = item ? 0x0004 : 0x0001;
    return NodeOf(item);
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item)
{
    auto* view = dynamic_cast<QTreeWidget*>(GetWidget());
    if (!view || !Valid(item))
        return FALSE;
    // Synced at once instead of scheduled, since an item just inserted has no widget item to
    // scroll to yet.
    SyncToWidget();
    if (item->shown)
        view->scrollToItem(item->shown);
    return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL) const
{
    auto* view = dynamic_cast<QTreeWidget*>(GetWidget());
    // An item that has not been through a sync has no rectangle, so the call fails.
    if (!view || !rect || !Valid(item) || !item->shown)
        return FALSE;
    // Given in viewport coordinates, hence the mapping back to the control, the reverse of
    // HitTest.
    const QRect r = view->visualItemRect(item->shown);
    const QPoint o = view->viewport()->mapTo(view, r.topLeft());
    *rect = RECT{o.x(), o.y(), o.x() + r.width(), o.y() + r.height()};
    return TRUE;
}

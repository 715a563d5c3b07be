/*
 * Puts the grid model on screen as a Qt widget: it lays out the cell area and scroll bars, turns
 * mouse and key input into selection, sorting, moves and edits, and paints. Changes reach
 * RepaintRequested from any thread and end, through a queued call, in UpdateLayout on the
 * interface thread, which has the surface repainted by PaintCells. Scrolling and focus moves are
 * worked out under the model's lock, which is let go before the parent is told, as its handlers
 * run at once and may call back in. Impl holds the drag, the edit and the caches.
 */
#include "platform/ui/grid/CGridCtrl.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/CFont.h"
#include "platform/ui/QtText.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/TextFitCheckQt.h"
#include "platform/ui/UiThread.h"
#include "platform/core/VirtualKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>

namespace {

constexpr int kTreeIndent = 14;  // pixels per tree level
constexpr int kTreeBox = 9;      // the +/- box of a row with children
constexpr int kEdgeSlack = 3;    // how near a column edge the mouse must be to resize it
constexpr int kDragStart = 4;    // pixels the mouse must travel before a press becomes a drag

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF Pick(COLORREF own, COLORREF fallback) { return own == CLR_DEFAULT ? fallback : own; }

// Paints the cell area; mouse events pass through to the grid's own widget, which routes them to
// the window's handlers.
class GridSurface : public QWidget {
public:
    GridSurface(QWidget* parent, CGridCtrl* grid) : QWidget(parent), m_grid(grid)
    {
        // The grid's own widget must get the mouse, since the drag and click handling works in its
        // coordinates.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Qt then does not clear the area before a paint, so PaintCells has to cover the whole
        // rectangle it is given, and does so with the grid's background.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* ev) override
    {
        const CPaintingWidget painting(this);
        QPainter painter(this);
        const QRect r = ev->rect();
        // A QRect's right and bottom are the last pixels inside, a RECT's are one past them: a
        // surface 100 pixels wide has right() 99 and is passed on as 100.
        m_grid->PaintCells(&painter, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }

private:
    CGridCtrl* m_grid;
};

}  // namespace

// The control's widget side, kept out of the header. The atomics may be touched by any thread; the
// rest has no lock of its own and belongs to the interface thread.
class CGridCtrl::Impl {
public:
    // A press on something that can be moved starts as one of the Pending states and becomes a
    // move only after the mouse has travelled; released before that, it counts as a click.
    enum class Drag { None, Resize, ColumnPending, ColumnMove, RowPending, RowMove, Select };

    // These are children of the grid's widget, which may delete them first; a QPointer turns null
    // then, so the tests for null elsewhere also cover a widget that has gone.
    QPointer<QWidget> surface;
    QPointer<QScrollBar> hbar;
    QPointer<QScrollBar> vbar;
    QPointer<QLineEdit> editor;
    CCellID editCell;
    std::string editOriginal;

    // Queued calls and timers own a share of this flag, so it can still be read after the grid is
    // destroyed.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    // Set while a layout is on its way; it folds a burst of changes into one layout.
    std::atomic<bool> layoutQueued{false};
    std::atomic<bool> redrawAllowed{true};
    // Interface thread: when the last layout ran for a change made on another thread.
    std::chrono::steady_clock::time_point lastFedLayout{};

    Drag drag = Drag::None;
    int dragIndex = -1;
    int dragTarget = -1;  // insertion position of a column or row move
    POINT down{};
    CCellID downCell;
    int resizeStartWidth = 0;

    mutable std::map<std::string, QFont> fonts;  // by the bytes of the font record

    const CBitmap* strip = nullptr;
    int imageWidth = 0;
    COLORREF transparent = CLR_NONE;
    QImage stripImage;  // the strip with the transparent colour made transparent
    const QImage* stripSource = nullptr;
    bool afterDoubleClick = false;  // the button-up that ends a double click is no click
    mutable CFont ownFont;          // GetFont's answer when no font was set

    // Gives the image strip ready for drawing, or null when there is none. The converted copy is
    // kept until the source image's address changes or SetImageStrip drops it, so pixels changed
    // in place show only after SetImageStrip is called again.
    const QImage* Strip()
    {
        const QImage* source = strip ? strip->Image() : nullptr;
        if (!source || source->isNull())
            return nullptr;
        if (source != stripSource || stripImage.isNull()) {
            stripSource = source;
            stripImage = source->convertToFormat(QImage::Format_ARGB32);
            if (transparent != CLR_NONE) {
                // Compared without the alpha byte, since the converted pixels carry an alpha of
                // 255 or whatever the bitmap had. A match becomes 0, which is fully transparent.
                const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
                for (int y = 0; y < stripImage.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(stripImage.scanLine(y));
                    for (int x = 0; x < stripImage.width(); ++x)
                        if ((line[x] & 0x00FFFFFF) == (key & 0x00FFFFFF))
                            line[x] = 0;
                }
            }
        }
        return &stripImage;
    }

    // Building a QFont for each cell of each paint would be slow, so fonts are kept by their
    // record. The reference stays good when more fonts are added, because a std::map does not move
    // its nodes.
    const QFont& FontFor(const LOGFONT& lf) const
    {
        std::string key(reinterpret_cast<const char*>(&lf), sizeof(LOGFONT));
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            CFont f;
            f.CreateFontIndirect(&lf);
            it = fonts.emplace(std::move(key), f.ToQFont()).first;
        }
        return it->second;
    }
};

CGridCtrl::CGridCtrl(int rows, int columns, int fixedRows, int fixedColumns) : m_impl(std::make_unique<Impl>())
{
    // The four default cells: bit 0 of i is the fixed row, bit 1 the fixed column. So 0 is the
    // ordinary cell in window colours, and 1, 2 and 3 are headers in button colours.
    for (int i = 0; i < 4; ++i) {
        CGridCellBase* d = GetDefaultCell((i & 1) != 0, (i & 2) != 0);
        d->m_crText = GetSysColor(i == 0 ? COLOR_WINDOWTEXT : COLOR_BTNTEXT);
        d->m_crBack = GetSysColor(i == 0 ? COLOR_WINDOW : COLOR_BTNFACE);
        d->m_crSelText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        d->m_crSelBack = GetSysColor(COLOR_HIGHLIGHT);
    }
    SetGridBkColor(GetSysColor(COLOR_WINDOW));
    SetColumnCount(columns);
    SetRowCount(rows);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedColumns);
}

CGridCtrl::~CGridCtrl()
{
    // Layouts still queued find this false and return before they touch the grid.
    m_impl->alive->store(false);
    if (m_impl->editor)
        delete m_impl->editor.data();
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    return CreateEx(0, std::string(), style | WS_CHILD, rect, parent, id);
}

void CGridCtrl::OnWidgetAttached()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    w->setFocusPolicy(Qt::StrongFocus);
    // Made before the scroll bars, so that the bars, being later children, lie above it.
    m_impl->surface = new GridSurface(w, this);
    m_impl->surface->show();
    m_impl->hbar = new QScrollBar(Qt::Horizontal, w);
    m_impl->vbar = new QScrollBar(Qt::Vertical, w);
    m_impl->hbar->hide();
    m_impl->vbar->hide();
    // Fires for the user's scrolling only: UpdateLayout blocks the bars' signals while it sets
    // them.
    QObject::connect(m_impl->hbar, &QScrollBar::valueChanged, m_impl->hbar, [this](int v) { UserScroll(SB_HORZ, v); });
    QObject::connect(m_impl->vbar, &QScrollBar::valueChanged, m_impl->vbar, [this](int v) { UserScroll(SB_VERT, v); });
    // A grid taken over from a dialog template starts with the dialog's font, as it would hear it
    // from the dialog.
    if (CFont* font = CWnd::GetFont())
        SetFont(font, FALSE);
    UpdateLayout();
}

// ---------------------------------------------------------------------------------------------
// font

void CGridCtrl::SetFont(CFont* font, BOOL redraw)
{
    CWnd::SetFont(font, redraw);
    if (!font || !font->IsCreated())
        return;
    const LOGFONT lf = font->LogFont();
    {
        std::lock_guard<CCriticalSection> lock(GetLock());
        for (int i = 0; i < 4; ++i)
            GetDefaultCell((i & 1) != 0, (i & 2) != 0)->SetFont(&lf);
        // Rows still at the default height follow the font; rows sized by the window keep theirs.
        const int oldDefault = m_defRowHeight;
        const QFontMetrics fm(m_impl->FontFor(lf));
        const int margin = GetDefaultCell(false, false)->m_margin;
        // A font 14 pixels high with a margin of 3 gives rows of 20; a margin of -1 counts as 0
        // and gives 14. Rows never get a default below 10.
        const int height = std::max(10, fm.height() + 2 * std::max(margin, 0));
        m_defRowHeight = height;
        for (Row& row : m_rows)
            if (row.height == oldDefault)
                row.height = height;
        MarkRowsChanged();
    }
    RepaintRequested(-1, -1);
}

// Without a font set on the window, the answer is built from the default cell's record and kept.
// It is rebuilt in place when that record has changed, so a caller holding the pointer sees the
// font change under it.
CFont* CGridCtrl::GetFont() const
{
    if (CFont* font = CWnd::GetFont())
        return font;
    const LOGFONT lf = GetGridFont();
    if (!m_impl->ownFont.IsCreated() || !(m_impl->ownFont.LogFont() == lf)) {
        m_impl->ownFont.DeleteObject();
        m_impl->ownFont.CreateFontIndirect(&lf);
    }
    return &m_impl->ownFont;
}

LOGFONT CGridCtrl::GetGridFont() const
{
    LOGFONT lf;
    GetDefaultCell(false, false)->GetFont(lf);
    return lf;
}

// The cell's own font counts before that of the default cell for its kind. The size holds neither
// the margin nor room for a tree box, an image or a sort mark.
SIZE CGridCtrl::MeasureText(const CGridCellBase& cell, bool fixedRow, bool fixedColumn) const
{
    LOGFONT lf;
    if (!cell.GetFont(lf))
        GetDefaultCell(fixedRow, fixedColumn)->GetFont(lf);
    const QFontMetrics fm(m_impl->FontFor(lf));
    const QString text = ToQString(cell.GetText());
    // The huge rectangle keeps the text from being wrapped or limited, while its own line breaks
    // still count. An empty text is measured as a space, so that it reports width 0 but the height
    // of a line.
    const QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text.isEmpty() ? QStringLiteral(" ") : text);
    return SIZE{text.isEmpty() ? 0 : r.width(), r.height()};
}

// ---------------------------------------------------------------------------------------------
// layout, repaint and scrolling

void CGridCtrl::SetRedraw(bool allow)
{
    // Requests made while drawing is off are dropped, not remembered, so turning it on has to
    // redraw everything.
    m_impl->redrawAllowed.store(allow);
    if (allow)
        RedrawAll();
}

bool CGridCtrl::GetRedraw() const { return m_impl->redrawAllowed.load(); }

// Asks for one layout and repaint, whatever cell the change was in. The first caller to set the
// flag queues the work and later ones return at once, as the layout to come reads the model afresh
// and shows their changes too.
void CGridCtrl::RepaintRequested(int, int)
{
    if (!m_impl->redrawAllowed.load())
        return;
    // Any thread: the window is looked at only on the interface thread, in the queued call.
    if (m_impl->layoutQueued.exchange(true))
        return;
    // A network thread changes rows many thousand times a second: its changes are laid out and
    // painted at most once per tick, so that the interface thread does not hold the grid's lock
    // for a pass over every row after each of them.
    const bool fed = !UiThread::IsCurrent();
    std::shared_ptr<std::atomic<bool>> alive = m_impl->alive;
    // When the call cannot be queued, the flag has to be taken back below; left set, it would turn
    // away every later request.
    if (!UiThread::Post([this, alive, fed] {
            if (!alive->load())
                return;
            if (fed)
                LayOutFedChanges();
            else {
                // Cleared before the layout, not after it: a change that arrives while the layout
                // runs then queues another instead of being lost.
                m_impl->layoutQueued.store(false);
                UpdateLayout();
            }
        }))
        m_impl->layoutQueued.store(false);
}

// Lays out changes made on other threads at least 40 ms apart. A call that comes too early sets a
// timer for the remainder and leaves the queued flag set, so all requests in between join the
// waiting one.
void CGridCtrl::LayOutFedChanges()
{
    constexpr std::chrono::milliseconds kTick{40};
    const auto now = std::chrono::steady_clock::now();
    const auto due = m_impl->lastFedLayout + kTick;
    if (now < due) {
        std::shared_ptr<std::atomic<bool>> alive = m_impl->alive;
        // With the last layout at 1000 ms and now at 1015, the next is due at 1040 and the wait is
        // 25 ms. Rounding up keeps the timer from firing a fraction early and having to wait
        // again.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
        // The application as the timer's context: a window gone meanwhile is told by `alive`.
        QTimer::singleShot(wait, QCoreApplication::instance(), [this, alive] {
            if (alive->load())
                LayOutFedChanges();
        });
        return;
    }
    m_impl->lastFedLayout = now;
    m_impl->layoutQueued.store(false);
    UpdateLayout();
}

void CGridCtrl::ExpandColumnsToFit(bool expandFixed)
{
    // Brings the client size up to date before the widths are shared out. Widgets may be touched
    // on the interface thread only, so other threads work with the size of the last layout.
    if (UiThread::IsCurrent())
        UpdateLayout();
    CGridModel::ExpandColumnsToFit(expandFixed);
}

void CGridCtrl::Invalidate(BOOL) { RedrawAll(); }

void CGridCtrl::InvalidateRect(const RECT*, BOOL) { RedrawAll(); }

// Settles which scroll bars show, gives the model its client size, places surface, bars and
// editor, and asks for a repaint. Interface thread only. Before the widget is attached it does
// nothing; OnWidgetAttached calls it again once the parts exist.
void CGridCtrl::UpdateLayout()
{
    QWidget* w = GetWidget();
    if (!w || !m_impl->surface)
        return;
    const int width = w->width();
    const int height = w->height();
    const int sbw = GetSystemMetrics(SM_CXVSCROLL);
    const int sbh = GetSystemMetrics(SM_CYHSCROLL);
    std::lock_guard<CCriticalSection> lock(GetLock());
    const int vh = RowTop(static_cast<int>(m_rows.size()));
    const int vw = ColumnLeft(static_cast<int>(m_colWidths.size()));
    // Each bar takes room from the other direction, so the vertical one is looked at twice. With
    // 16-pixel bars in a window of 200 by 100, content of 210 by 95 first needs only the
    // horizontal bar; that leaves 84 pixels of height, and 95 no longer fits. The horizontal
    // answer needs no second look, as it is already yes by then.
    bool needV = m_showVScroll && vh > height;
    const bool needH = m_showHScroll && vw > width - (needV ? sbw : 0);
    if (needH && !needV)
        needV = m_showVScroll && vh > height - sbh;
    const int cw = std::max(0, width - (needV ? sbw : 0));
    const int ch = std::max(0, height - (needH ? sbh : 0));
    SetClientSize(cw, ch);
    m_impl->surface->setGeometry(0, 0, cw, ch);
    const int fixedH = RowTop(std::min<int>(m_fixedRows, static_cast<int>(m_rows.size())));
    const int fixedW = ColumnLeft(std::min<int>(m_fixedCols, static_cast<int>(m_colWidths.size())));
    auto place = [](QScrollBar* bar, bool shown, QRect geometry, int limit, int page, int step, int value) {
        // Without the block, setting a bar would come back through UserScroll as if the user had
        // moved it, with a message to the parent. The range is set before the value because Qt
        // forces a value into the current range.
        const QSignalBlocker block(bar);
        bar->setGeometry(geometry);
        bar->setRange(0, limit);
        bar->setPageStep(std::max(1, page));
        bar->setSingleStep(std::max(1, step));
        bar->setValue(value);
        bar->setVisible(shown);
    };
    // The limit is stretched to the current position, which may lie past what the user could
    // reach; otherwise Qt would cut the value and the bar would show a place the grid is not at.
    place(m_impl->vbar, needV, QRect(cw, 0, sbw, ch), std::max(UserScrollLimit(SB_VERT), m_scrollY), ch - fixedH,
          m_defRowHeight, m_scrollY);
    place(m_impl->hbar, needH, QRect(0, ch, cw, sbh), std::max(UserScrollLimit(SB_HORZ), m_scrollX), cw - fixedW, 16,
          m_scrollX);
    m_impl->surface->update();
    // An open editor is a widget of its own and does not scroll with the painted cells, so it is
    // moved to its cell here.
    if (m_impl->editor) {
        const RECT rc = GetCellRect(m_impl->editCell.row, m_impl->editCell.col);
        m_impl->editor->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
    }
}

void CGridCtrl::OnSize(UINT, int, int) { UpdateLayout(); }

// The common end of all scrolling by the user: bars, keys and wheel. The parent is told only when
// the model reports a move, and gets the position really reached.
void CGridCtrl::UserScroll(int bar, int pos)
{
    // A position beyond the limit is kept as the upper bound, so that scrolling from it does not
    // jump: with limit 300 and position 350, a request for 340 gives 340 and one for 400 stays at
    // 350.
    pos = std::clamp(pos, 0, std::max(GetScrollLimit(bar), GetScrollPos(bar)));
    if (CGridModel::SetScrollPos(bar, pos))
        NotifyParent(bar == SB_HORZ ? GM_HSCROLLED : GM_VSCROLLED, static_cast<WPARAM>(GetScrollPos(bar)), 0);
}

// Turns a scroll bar code into a position. The target is worked out under the lock, and
// UserScroll, which sends a message to the parent, is called after it is released. Codes not
// listed scroll nothing.
void CGridCtrl::ScrollByCode(int bar, UINT code, UINT pos)
{
    int target = GetScrollPos(bar);
    {
        std::lock_guard<CCriticalSection> lock(GetLock());
        const bool vert = bar == SB_VERT;
        const int fixedRows = std::min<int>(m_fixedRows, static_cast<int>(m_rows.size()));
        const int fixedCols = std::min<int>(m_fixedCols, static_cast<int>(m_colWidths.size()));
        const int fixedExtent = vert ? RowTop(fixedRows) : ColumnLeft(fixedCols);
        const int page = std::max(1, (vert ? m_clientH : m_clientW) - fixedExtent);
        const CCellID tl = GetTopLeftNonFixedCell();
        switch (code) {
        case SB_LINEDOWN:
            if (vert && tl.row >= 0) {
                // Folded or hidden rows have a shown height of 0; stopping at one would scroll by
                // nothing.
                int r = tl.row + 1;
                while (r < static_cast<int>(m_rows.size()) && RowShownHeight(r) == 0)
                    ++r;
                // A row's top counts the fixed rows too, and taking them off gives the scroll
                // position that puts the row right under the header. With a header of 20 and rows
                // of 18, RowTop(2) is 38 and the position is 18.
                target = RowTop(std::min<int>(r, static_cast<int>(m_rows.size()))) - fixedExtent;
            } else if (!vert && tl.col >= 0) {
                target = ColumnLeft(tl.col + 1) - fixedExtent;
            }
            break;
        case SB_LINEUP:
            if (vert && tl.row >= 0) {
                // At position 25 with row 2 on top, header 20 and rows of 18, row 2 belongs at 18.
                // That is less than 25, so its upper part is hidden and the step goes to 18 rather
                // than to row 1.
                int r = tl.row - 1;
                while (r >= fixedRows && RowShownHeight(r) == 0)
                    --r;
                // A row partly scrolled away is brought back whole first.
                if (RowTop(tl.row) - fixedExtent < target)
                    r = tl.row;
                target = r >= fixedRows ? RowTop(r) - fixedExtent : 0;
            } else if (!vert && tl.col >= 0) {
                int c = tl.col - 1;
                if (ColumnLeft(tl.col) - fixedExtent < target)
                    c = tl.col;
                target = c >= fixedCols ? ColumnLeft(c) - fixedExtent : 0;
            }
            break;
        case SB_PAGEDOWN: target += page; break;
        case SB_PAGEUP: target -= page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: target = static_cast<int>(pos); break;
        case SB_TOP: target = 0; break;
        // UserScroll cuts this down to the real limit.
        case SB_BOTTOM: target = INT_MAX; break;
        default: return;
        }
    }
    UserScroll(bar, target);
}

void CGridCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) { ScrollByCode(SB_HORZ, code, pos); }

void CGridCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) { ScrollByCode(SB_VERT, code, pos); }

BOOL CGridCtrl::OnMouseWheel(UINT, short delta, POINT)
{
    // A notch is 120 and scrolls three default rows, upwards for a positive delta: 240 goes up six
    // rows. Touchpads send smaller steps, and one of those counts as a whole notch, so that it is
    // not rounded down to nothing.
    const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : (delta < 0 ? -1 : 0));
    UserScroll(SB_VERT, GetScrollPos(SB_VERT) - notches * 3 * GetDefCellHeight());
    return TRUE;
}

// Scrolling a cell into view may move either direction, so both positions are compared with those
// from before and the parent hears only of the bars that moved.
void CGridCtrl::EnsureVisibleAndNotify(int row, int column)
{
    const int x = GetScrollPos(SB_HORZ);
    const int y = GetScrollPos(SB_VERT);
    if (!EnsureVisible(row, column))
        return;
    if (GetScrollPos(SB_HORZ) != x)
        NotifyParent(GM_HSCROLLED, static_cast<WPARAM>(GetScrollPos(SB_HORZ)), 0);
    if (GetScrollPos(SB_VERT) != y)
        NotifyParent(GM_VSCROLLED, static_cast<WPARAM>(GetScrollPos(SB_VERT)), 0);
}

// ---------------------------------------------------------------------------------------------
// messages to the parent

LRESULT CGridCtrl::NotifyParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    if (!parent || !parent->IsWindow())
        return 0;
    return parent->SendMessage(message, wParam, lParam);
}

LPARAM CGridCtrl::SelfParam() const { return reinterpret_cast<LPARAM>(static_cast<const CGridCtrl*>(this)); }

void CGridCtrl::SendGridNotify(UINT code, int row, int column)
{
    CWnd* parent = GetParent();
    if (!parent || !parent->IsWindow())
        return;
    // Lives on the stack, so the parent may use the pointer only while it handles the message.
    NM_GRIDVIEW nm;
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = code;
    nm.iRow = row;
    nm.iColumn = column;
    parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// ---------------------------------------------------------------------------------------------
// mouse

int CGridCtrl::ColumnEdgeAt(POINT pt) const
{
    std::lock_guard<CCriticalSection> lock(GetLock());
    if (!m_colResize)
        return -1;
    const int fixedRows = std::min<int>(m_fixedRows, static_cast<int>(m_rows.size()));
    // Columns are resized in the header only, so a grid without fixed rows has no edges to catch.
    if (pt.y < 0 || pt.y >= RowTop(fixedRows))
        return -1;
    const int fixedCols = std::min<int>(m_fixedCols, static_cast<int>(m_colWidths.size()));
    const int fixedW = ColumnLeft(fixedCols);
    int found = -1;
    int x = 0;
    for (int c = 0; c < static_cast<int>(m_colWidths.size()); ++c) {
        // Later columns win when several edges are near. With widths 50 and 0, both edges lie at
        // 50: a mouse at 51 finds the hidden second column if columns may be unhidden with the
        // mouse, and otherwise the first, as width 0 is then passed over.
        const int w = m_colWidths[static_cast<std::size_t>(c)];
        x += w;
        const int right = c < fixedCols ? x : x - m_scrollX;
        // This edge has scrolled away beneath the fixed columns, where the mouse cannot mean it.
        if (c >= fixedCols && right < fixedW)
            continue;
        if (std::abs(pt.x - right) <= kEdgeSlack && (w > 0 || m_hiddenColUnhide))
            found = c;
    }
    return found;
}

// Decides from the place of the press what the following moves and the release will mean, and
// leaves that in the drag state. The order matters: a running edit is ended first, and a column
// edge counts before the header cell it lies in, or no column could be resized.
void CGridCtrl::OnLButtonDown(UINT flags, POINT point)
{
    if (m_impl->editor)
        EndEditing(true);
    SetFocus();
    Impl& d = *m_impl;
    d.afterDoubleClick = false;
    d.down = point;
    d.drag = Impl::Drag::None;
    d.downCell = CCellID();
    const int edge = ColumnEdgeAt(point);
    if (edge >= 0) {
        d.drag = Impl::Drag::Resize;
        d.dragIndex = edge;
        d.resizeStartWidth = GetColumnWidth(edge);
        SetCapture();
        return;
    }
    const CCellID cell = GetCellFromPt(point);
    d.downCell = cell;
    if (!cell.IsValid())
        return;
    const int fixedRows = GetFixedRowCount();
    const int fixedCols = GetFixedColumnCount();
    if (cell.row < fixedRows) {
        // Header: a click (acted on at button up) or the start of a column move.
        d.drag = Impl::Drag::ColumnPending;
        d.dragIndex = cell.col;
        SetCapture();
        return;
    }
    if (cell.col < fixedCols) {
        if (GetFixedColumnSelection()) {
            SetSelectedRange(cell.row, fixedCols, cell.row, GetColumnCount() - 1);
            // With no scrollable column there is no cell at fixedCols, so the last existing column
            // is taken.
            SetFocusCell(cell.row, std::min(fixedCols, GetColumnCount() - 1));
            SendGridNotify(GVN_SELCHANGED, cell.row, cell.col);
        }
        SetCapture();
        return;
    }
    // The +/- box of a tree row folds or unfolds its branch.
    if (cell.col == GetTreeColumn() && RowHasChildren(cell.row)) {
        const RECT rc = GetCellRect(cell.row, cell.col);
        // Must match the place where PaintCells draws the box. At level 2 it starts 2 + 2 * 14 =
        // 30 pixels into the cell, and the press counts up to pixel 40, two beyond the box's
        // width.
        const int boxLeft = rc.left + 2 + GetRowLevel(cell.row) * kTreeIndent;
        if (point.x >= boxLeft && point.x < boxLeft + kTreeBox + 2) {
            // Returns without selecting, so folding a branch leaves the selection as the user had
            // it.
            SetRowExpanded(cell.row, !IsRowExpanded(cell.row));
            return;
        }
    }
    SelectByClick(cell.row, cell.col, (flags & MK_CONTROL) != 0, (flags & MK_SHIFT) != 0);
    SendGridNotify(GVN_SELCHANGED, cell.row, cell.col);
    // With drag and drop on, pulling moves the row; otherwise it stretches the selection. The two
    // cannot be had together.
    d.drag = GetDragAndDrop() ? Impl::Drag::RowPending : Impl::Drag::Select;
    d.dragIndex = cell.row;
    SetCapture();
}

// Carries on what OnLButtonDown began. Resizing and selecting act at once; a move only notes where
// the row or column would go, and OnLButtonUp carries it out.
void CGridCtrl::OnMouseMove(UINT flags, POINT point)
{
    Impl& d = *m_impl;
    const bool far = std::abs(point.x - d.down.x) > kDragStart || std::abs(point.y - d.down.y) > kDragStart;
    switch (d.drag) {
    case Impl::Drag::Resize: {
        // Counted from the width and place at the press, not from the last move, so nothing adds
        // up wrongly: 80 wide, pressed at 200, mouse at 170 gives 50. Width 0 would hide the
        // column, so it stops at 1 unless hiding is allowed.
        int w = std::max(0, d.resizeStartWidth + point.x - d.down.x);
        if (w == 0 && !GetAllowColumnHide())
            w = 1;
        SetColumnWidth(d.dragIndex, w);
        return;
    }
    case Impl::Drag::ColumnPending:
        // A fixed column stays pending however far the mouse goes, so its release still counts as
        // a header click.
        if (far && d.dragIndex >= GetFixedColumnCount())
            d.drag = Impl::Drag::ColumnMove;
        break;
    case Impl::Drag::RowPending:
        if (far)
            d.drag = Impl::Drag::RowMove;
        break;
    case Impl::Drag::ColumnMove:
    case Impl::Drag::RowMove:
        break;
    case Impl::Drag::Select:
        // Extends the selection as a click with Shift would. Moves within the focus cell are left
        // out, so the parent gets one message for each cell entered and not one for each pixel.
        if ((flags & MK_LBUTTON) && !GetSingleRowSelection()) {
            const CCellID cell = GetCellFromPt(point);
            if (cell.IsValid() && cell.row >= GetFixedRowCount() && cell.col >= GetFixedColumnCount() &&
                cell != GetFocusCell()) {
                SelectByClick(cell.row, cell.col, false, true);
                SendGridNotify(GVN_SELCHANGED, cell.row, cell.col);
            }
        }
        return;
    default:
        SetCursor(ColumnEdgeAt(point) >= 0 ? IDC_SIZEWE : IDC_ARROW);
        return;
    }
    // Moving: the insertion position under the mouse.
    if (d.drag == Impl::Drag::ColumnMove || d.drag == Impl::Drag::RowMove) {
        const bool columns = d.drag == Impl::Drag::ColumnMove;
        // While a column is dragged, the mouse may stray below or above the header; its height is
        // pulled back into the header band, so that the column under it is still found.
        POINT probe = point;
        if (columns)
            probe.y = std::min<int>(std::max<int>(point.y, 0), std::max(0, GetFixedRowHeight() - 1));
        const CCellID cell = GetCellFromPt(probe);
        if (cell.IsValid()) {
            const RECT rc = GetCellRect(cell.row, cell.col);
            // The middle of the cell decides: for column 3 from 100 to 160, x 129 gives position 3
            // (before it) and 130 gives 4 (after it). Outside any cell the last target stays.
            if (columns)
                d.dragTarget = point.x >= (rc.left + rc.right) / 2 ? cell.col + 1 : cell.col;
            else
                d.dragTarget = point.y >= (rc.top + rc.bottom) / 2 ? cell.row + 1 : cell.row;
        }
        if (m_impl->surface)
            m_impl->surface->update();
    }
}

// Sorting comes before selecting: with header sort on, a click does not select the column. The
// parent is told afterwards, so its handlers already see the new order or selection.
void CGridCtrl::HeaderClick(const CCellID& cell)
{
    if (GetHeaderSort()) {
        SortByHeaderClick(cell.col);
    } else if (GetFixedRowSelection() && cell.col >= GetFixedColumnCount()) {
        SetSelectedRange(GetFixedRowCount(), cell.col, GetRowCount() - 1, cell.col);
        SendGridNotify(GVN_SELCHANGED, cell.row, cell.col);
    }
    NotifyParent(GM_HEADER_CLICK, MAKEWPARAM(static_cast<WORD>(cell.row), static_cast<WORD>(cell.col)), SelfParam());
    SendGridNotify(GVN_COLUMNCLICK, cell.row, cell.col);
    SendGridNotify(NM_CLICK, cell.row, cell.col);
}

void CGridCtrl::OnLButtonUp(UINT, POINT point)
{
    Impl& d = *m_impl;
    if (GetCapture() == this)
        ReleaseCapture();
    // The state is taken out and reset before any message is sent, so a handler that calls back in
    // finds no drag under way.
    const Impl::Drag drag = d.drag;
    d.drag = Impl::Drag::None;
    const CCellID cell = d.downCell;
    // A double click ends in a second button-up; reporting that one would give the parent a click
    // too many.
    if (d.afterDoubleClick) {
        d.afterDoubleClick = false;
        return;
    }
    switch (drag) {
    case Impl::Drag::Resize:
        // One message with the final width, after the many width changes made while the mouse
        // moved.
        NotifyParent(GM_COLUMN_RESIZED, static_cast<WPARAM>(d.dragIndex),
                     static_cast<LPARAM>(GetColumnWidth(d.dragIndex)));
        return;
    case Impl::Drag::ColumnMove:
        // Stays at -1 when the drag never passed over a cell; the column then keeps its place.
        if (d.dragTarget >= 0)
            MoveColumn(d.dragIndex, d.dragTarget);
        d.dragTarget = -1;
        return;
    case Impl::Drag::RowMove:
        if (d.dragTarget >= 0)
            MoveRow(d.dragIndex, d.dragTarget);
        d.dragTarget = -1;
        return;
    case Impl::Drag::ColumnPending:
        // The mouse never went far enough for a move, so the press was a click on the header.
        if (cell.IsValid())
            HeaderClick(cell);
        return;
    default:
        break;
    }
    // A click in a fixed column sends this message and the ordinary click as well.
    if (cell.IsValid() && cell.row >= GetFixedRowCount() && cell.col < GetFixedColumnCount())
        NotifyParent(GM_FIXEDCOL_CLICK, MAKEWPARAM(static_cast<WORD>(cell.row), static_cast<WORD>(cell.col)),
                     SelfParam());
    (void)point;
    SendGridNotify(NM_CLICK, cell.row, cell.col);
}

void CGridCtrl::OnLButtonDblClk(UINT, POINT point)
{
    m_impl->afterDoubleClick = true;
    const CCellID cell = GetCellFromPt(point);
    // Sent first, and for a double click outside the cells too; the editor opens only after the
    // parent has handled it.
    SendGridNotify(NM_DBLCLK, cell.row, cell.col);
    if (cell.IsValid() && IsCellEditable(cell.row, cell.col))
        EditCell(cell.row, cell.col);
}

void CGridCtrl::OnRButtonDown(UINT, POINT point)
{
    const CCellID cell = GetCellFromPt(point);
    SendGridNotify(NM_RCLICK, cell.row, cell.col);
}

// ---------------------------------------------------------------------------------------------
// keyboard

void CGridCtrl::MoveFocusBy(int rows, int columns, bool shift)
{
    // Filled under the lock and used after it, because selecting, scrolling and telling the parent
    // can run the parent's handlers.
    int row, col;
    {
        std::lock_guard<CCriticalSection> lock(GetLock());
        const int rowCount = static_cast<int>(m_rows.size());
        const int colCount = static_cast<int>(m_colWidths.size());
        // Nothing but fixed cells, so there is no cell the focus could go to.
        if (rowCount <= m_fixedRows || colCount <= m_fixedCols)
            return;
        CCellID f = m_focus;
        if (!f.IsValid()) {
            // Without a focus the walk starts at the selection, or at the first cell that is not
            // fixed.
            const CCellRange sel = GetSelectedCellRange();
            f = sel.IsValid() ? sel.GetTopLeft() : CCellID(m_fixedRows, m_fixedCols);
            rows = columns = 0;  // the first key only shows where the focus is
        }
        // Rows or columns may have gone since the focus was set, so it is first brought back into
        // the grid.
        row = std::clamp(f.row, m_fixedRows, rowCount - 1);
        col = std::clamp(f.col, m_fixedCols, colCount - 1);
        const int rowStep = rows > 0 ? 1 : -1;
        // Counts shown rows only. From row 5 with rows 6 and 7 folded, one step down lands on 8;
        // if there is no row 8, the focus stays on 5. A count that is too large therefore stops at
        // the last shown row, which Home, End and the page keys rely on.
        for (int n = std::abs(rows); n > 0; --n) {
            int r = row + rowStep;
            while (r >= m_fixedRows && r < rowCount && RowShownHeight(r) == 0)
                r += rowStep;
            if (r < m_fixedRows || r >= rowCount)
                break;
            row = r;
        }
        const int colStep = columns > 0 ? 1 : -1;
        for (int n = std::abs(columns); n > 0; --n) {
            int c = col + colStep;
            while (c >= m_fixedCols && c < colCount && m_colWidths[static_cast<std::size_t>(c)] == 0)
                c += colStep;
            if (c < m_fixedCols || c >= colCount)
                break;
            col = c;
        }
    }
    SelectByClick(row, col, false, shift);
    EnsureVisibleAndNotify(row, col);
    SendGridNotify(GVN_SELCHANGED, row, col);
}

void CGridCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // While a cell is edited, Enter and Tab keep the text and Escape drops it; none of the grid's
    // own keys work until then.
    if (m_impl->editor) {
        switch (key) {
        case VK_RETURN:
        case VK_TAB: EndEditing(true); return;
        case VK_ESCAPE: EndEditing(false); return;
        default: CWnd::OnKeyDown(key, repeat, flags); return;  // the editor takes it
        }
    }
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Whole default rows below the header, at least one: (300 - 20) / 18 gives 15.
    const int page = std::max(1, (GetClientSize().cy - GetFixedRowHeight()) / std::max(1, GetDefCellHeight()));
    switch (key) {
    case VK_UP: MoveFocusBy(-1, 0, shift); return;
    case VK_DOWN: MoveFocusBy(1, 0, shift); return;
    case VK_LEFT:
        // In list mode whole rows are what the user picks, so sideways keys scroll. The LEFT and
        // RIGHT codes have the same values as LINEUP and LINEDOWN, which is how ScrollByCode
        // handles them.
        if (GetListMode())
            ScrollByCode(SB_HORZ, SB_LINELEFT, 0);
        else
            MoveFocusBy(0, -1, shift);
        return;
    case VK_RIGHT:
        if (GetListMode())
            ScrollByCode(SB_HORZ, SB_LINERIGHT, 0);
        else
            MoveFocusBy(0, 1, shift);
        return;
    case VK_PRIOR: MoveFocusBy(-page, 0, shift); return;
    case VK_NEXT: MoveFocusBy(page, 0, shift); return;
    // Alone it goes to the first column, with Ctrl to the first row. The full count is more than
    // the way there, and MoveFocusBy stops at the edge.
    case VK_HOME: MoveFocusBy(ctrl ? -GetRowCount() : 0, ctrl ? 0 : -GetColumnCount(), shift); return;
    case VK_END: MoveFocusBy(ctrl ? GetRowCount() : 0, ctrl ? 0 : GetColumnCount(), shift); return;
    case VK_INSERT:
        if (ctrl)
            CopySelection();
        return;
    case VK_F2:
    case VK_RETURN: {
        const CCellID f = GetFocusCell();
        if (f.IsValid() && IsCellEditable(f.row, f.col)) {
            EditCell(f.row, f.col);
            return;
        }
        // A cell that cannot be edited leaves the key to the base class below.
        break;
    }
    default:
        if (ctrl && key == 'C') {
            CopySelection();
            return;
        }
        break;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CGridCtrl::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (m_impl->editor) {
        // Typed keys that reach the grid's handler (injected ones) go into the editor.
        if (ch >= 32 && ch != 127)
            m_impl->editor->insert(QString(QChar(static_cast<char16_t>(ch))));
        else if (ch == 8)
            m_impl->editor->backspace();
        return;
    }
    const CCellID f = GetFocusCell();
    // Control characters and Delete (127) do not open an editor. A printable one does, and becomes
    // the first character of the new text.
    if (ch >= 32 && ch != 127 && f.IsValid() && IsCellEditable(f.row, f.col)) {
        EditCell(f.row, f.col, ch);
        return;
    }
    CWnd::OnChar(ch, repeat, flags);
}

// ---------------------------------------------------------------------------------------------
// in-place editing

bool CGridCtrl::EditCell(int row, int column, UINT firstChar)
{
    QWidget* w = GetWidget();
    if (!w || !IsCellEditable(row, column))
        return false;
    // Only one editor exists at a time; the text of the earlier one is kept.
    if (m_impl->editor)
        EndEditing(true);
    EnsureVisibleAndNotify(row, column);
    // The editor is placed by the cell's rectangle, so scrolling and layout must be done before
    // that is asked for.
    UpdateLayout();
    SendGridNotify(GVN_BEGINLABELEDIT, row, column);
    // Fetched only after the parent has handled the message, since its handler may have changed
    // the rows; the cell can be gone by now.
    CGridCellBase* cell = GetCell(row, column);
    if (!cell)
        return false;
    const RECT rc = GetCellRect(row, column);
    auto* editor = new QLineEdit(w);
    editor->setFrame(false);
    editor->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
    LOGFONT lf;
    if (!cell->GetFont(lf))
        GetDefaultCell(false, false)->GetFont(lf);
    editor->setFont(m_impl->FontFor(lf));
    const UINT format = cell->GetFormat();
    editor->setAlignment((format & GRID_DT_RIGHT) ? Qt::AlignRight : (format & GRID_DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
    // Kept as the cell had it even when a typed character replaces the text, so that EndEditing
    // can tell a real change from none.
    m_impl->editOriginal = cell->GetText();
    m_impl->editCell = CCellID(row, column);
    editor->setText(firstChar >= 32 ? QString(QChar(static_cast<char16_t>(firstChar))) : ToQString(m_impl->editOriginal));
    m_impl->editor = editor;
    QObject::connect(editor, &QLineEdit::editingFinished, editor, [this, editor] {
        // Qt reports the end on Enter and on loss of focus, and hiding the editor can bring such a
        // report too. EndEditing has cleared the pointer by then, so the late one is ignored.
        if (m_impl->editor == editor)
            EndEditing(true);
    });
    editor->show();
    editor->setFocus();
    return true;
}

bool CGridCtrl::IsEditing() const { return m_impl->editor != nullptr; }

std::string CGridCtrl::GetEditText() const
{
    return m_impl->editor ? FromQString(m_impl->editor->text()) : std::string();
}

void CGridCtrl::SetEditText(const std::string& text)
{
    if (m_impl->editor)
        m_impl->editor->setText(ToQString(text));
}

// Closes the editor, stores the text if it is to be kept and differs, and tells the parent which
// of the two happened. A second call finds no editor and returns.
void CGridCtrl::EndEditing(bool keep)
{
    QPointer<QLineEdit> editor = m_impl->editor;
    if (!editor)
        return;
    m_impl->editor = nullptr;  // before anything that may call back in
    const std::string text = FromQString(editor->text());
    const CCellID cell = m_impl->editCell;
    m_impl->editCell = CCellID();
    const bool hadFocus = editor->hasFocus();
    editor->hide();
    // This can run inside one of the editor's own signals, so it must not be deleted on the spot.
    editor->deleteLater();
    if (hadFocus)
        SetFocus();
    // A network thread or handler may have removed the row during the edit; the text is then
    // dropped and reported as no change, as it is after Escape.
    if (keep && text != m_impl->editOriginal && IsValid(cell)) {
        {
            // Text and modified mark go in under one hold, so no other thread sees one without the
            // other. The setters take the same lock again inside, so it has to be one its owner
            // can take twice.
            std::lock_guard<CCriticalSection> lock(GetLock());
            if (CGridCellBase* c = GetCell(cell.row, cell.col)) {
                c->SetText(text);
                c->SetState(c->GetState() | GVIS_MODIFIED);
            }
        }
        SendGridNotify(GVN_ENDLABELEDIT, cell.row, cell.col);
    } else {
        SendGridNotify(GVN_EDITNOCHANGE, cell.row, cell.col);
    }
    RedrawAll();
}

// ---------------------------------------------------------------------------------------------
// clipboard, images and rendering

void CGridCtrl::SetImageStrip(const CBitmap* strip, int imageWidth, COLORREF transparent)
{
    // Only the pointer is kept, so the bitmap must live as long as the grid may paint with it.
    m_impl->strip = strip;
    m_impl->imageWidth = std::max(imageWidth, 0);
    m_impl->transparent = transparent;
    // Dropped even for the same bitmap, because the transparent colour is worked into the copy.
    m_impl->stripImage = QImage();
    m_impl->stripSource = nullptr;
    RedrawAll();
}

void CGridCtrl::CopySelection()
{
    const std::string text = GetSelectionText();
    // Leaves what is on the clipboard when nothing is selected.
    if (text.empty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(ToQString(text));
}

COLORREF CGridCtrl::RenderedPixel(int x, int y)
{
    QWidget* w = GetWidget();
    if (!w)
        return CLR_NONE;
    // Lays out at once instead of waiting for a queued layout, so the picture shows the latest
    // changes.
    UpdateLayout();
    const QImage image = w->grab().toImage();
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return CLR_NONE;
    const QColor c = image.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

// ---------------------------------------------------------------------------------------------
// painting

namespace {
// What one cell needs for drawing, copied under the grid's lock so that drawing (the slow part)
// runs without it and network threads writing cells never wait for text rendering.
struct CellPaint {
    QRect rect;
    QRect clip;  // the area the cell belongs to (scrolled cells never draw over the header)
    COLORREF back;
    COLORREF text;
    std::string label;
    LOGFONT font;
    UINT format;
    int margin;
    int image;           // index into the image strip, -1 none
    int treeIndent;      // -1: no tree box or indent in this cell
    bool treeChildren;
    bool treeExpanded;
    bool treeLines;      // draw the connector to the parent row
    bool treeMoreBelow;  // a later row at the same level follows within the parent's branch
    bool fixed;
    bool focus;
    int sortMark;        // 0 none, 1 ascending, -1 descending
};
}  // namespace

// Works in two passes: under the lock it lists the rows and columns in view and copies what their
// cells need, then it draws from those copies with the lock released. Nothing after the first
// block may read the model's rows or cells.
void CGridCtrl::PaintCells(void* qpainter, const RECT& clip)
{
    QPainter& p = *static_cast<QPainter*>(qpainter);
    std::vector<CellPaint> cells;
    COLORREF gridBk;
    COLORREF gridLineColor;
    int lines;
    int cw, ch;
    QLine dragLine;
    bool hasDragLine = false;
    {
        std::lock_guard<CCriticalSection> lock(GetLock());
        cw = m_clientW;
        ch = m_clientH;
        gridBk = m_gridBk;
        gridLineColor = m_gridLineColor;
        lines = m_gridLines;
        const int rows = static_cast<int>(m_rows.size());
        const int cols = static_cast<int>(m_colWidths.size());
        if (rows > 0 && cols > 0) {
            EnsureRowTops();
            const int fixedRows = std::min(m_fixedRows, rows);
            const int fixedCols = std::min(m_fixedCols, cols);
            const int fixedH = TopOf(fixedRows);
            const int fixedW = ColumnLeft(fixedCols);

            // Rows and columns in view: the fixed ones, then the scrolled ones from the first that shows.
            std::vector<int> rowList;
            for (int r = 0; r < fixedRows; ++r)
                if (RowShownHeight(r) > 0 && TopOf(r) < ch)
                    rowList.push_back(r);
            const std::size_t firstScrolledRow = rowList.size();
            {
                // Goes straight to the first row under the header instead of walking from the top.
                // With a header of 20, scroll 25 and rows of 18, the first visible content line is
                // 45, which lies in row 2 (38 to 56).
                int r = std::max(fixedRows, LastRowStartingAtOrAbove(fixedH + m_scrollY, fixedRows, rows));
                for (; r < rows && TopOf(r) - m_scrollY < ch; ++r)
                    if (RowShownHeight(r) > 0)
                        rowList.push_back(r);
            }
            std::vector<int> colList;
            std::vector<int> colLeft;
            {
                int x = 0;
                for (int c = 0; c < cols; ++c) {
                    const int w = m_colWidths[static_cast<std::size_t>(c)];
                    // Fixed columns stay put, the others shift by the scroll position. A column is
                    // left out when it starts right of the client area or lies wholly beneath the
                    // fixed ones: with 40 pixels of fixed columns, one at 10 with width 30 ends at
                    // 40 and is skipped.
                    const int left = c < fixedCols ? x : x - m_scrollX;
                    x += w;
                    if (w <= 0 || left >= cw || left + w <= (c < fixedCols ? 0 : fixedW))
                        continue;
                    colList.push_back(c);
                    colLeft.push_back(left);
                }
            }
            std::size_t firstScrolledCol = 0;
            // The list runs in column order, so the fixed columns come first and this index parts
            // them from the scrolled ones.
            while (firstScrolledCol < colList.size() && colList[firstScrolledCol] < fixedCols)
                ++firstScrolledCol;

            const QRect scrolledArea(fixedW, fixedH, std::max(0, cw - fixedW), std::max(0, ch - fixedH));
            const QRect headerArea(fixedW, 0, std::max(0, cw - fixedW), fixedH);
            const QRect fixedColArea(0, fixedH, fixedW, std::max(0, ch - fixedH));
            const QRect cornerArea(0, 0, fixedW, fixedH);
            const bool tree = m_treeColumn >= 0;
            cells.reserve(rowList.size() * colList.size());

            auto addCell = [&](int r, std::size_t ci, const QRect& area) {
                const int c = colList[ci];
                const Row& row = m_rows[static_cast<std::size_t>(r)];
                const CGridCellBase& cell = *row.cells[static_cast<std::size_t>(c)];
                const bool fixedRow = r < fixedRows;
                const bool fixed = fixedRow || c < fixedCols;
                const CGridCellBase& def = *DefaultFor(r, c);
                CellPaint cp;
                const int top = TopOf(r) - (fixedRow ? 0 : m_scrollY);
                cp.rect = QRect(colLeft[ci], top, m_colWidths[static_cast<std::size_t>(c)], RowShownHeight(r));
                cp.clip = area;
                cp.fixed = fixed;
                cp.back = Pick(cell.m_crBack, def.m_crBack);
                cp.text = Pick(cell.m_crText, def.m_crText);
                // Fixed cells keep their header look even when their state says selected.
                if (!fixed && (cell.m_state & GVIS_SELECTED)) {
                    // A selection colour of CLR_NONE leaves the cell's own colour showing.
                    const COLORREF sb = Pick(cell.m_crSelBack, def.m_crSelBack);
                    const COLORREF st = Pick(cell.m_crSelText, def.m_crSelText);
                    if (sb != CLR_NONE)
                        cp.back = sb;
                    if (st != CLR_NONE)
                        cp.text = st;
                }
                cp.label = cell.m_text;
                if (cell.m_font)
                    cp.font = *cell.m_font;
                else if (def.m_font)
                    cp.font = *def.m_font;
                cp.format = cell.m_format;
                cp.image = cell.m_image;
                // A margin of 0 is a value of its own; only a negative one takes the default
                // cell's.
                cp.margin = std::max(0, cell.m_margin >= 0 ? cell.m_margin : def.m_margin);
                cp.treeIndent = -1;
                cp.treeChildren = false;
                cp.treeExpanded = row.expanded;
                cp.treeLines = false;
                cp.treeMoreBelow = false;
                if (tree && c == m_treeColumn && !fixedRow) {
                    cp.treeIndent = 2 + row.level * kTreeIndent;
                    // A row has children when the very next row is deeper; this holds for a folded
                    // branch too, whose rows are still in the list.
                    cp.treeChildren = r + 1 < rows && m_rows[static_cast<std::size_t>(r) + 1].level > row.level;
                    cp.treeLines = m_treeLines && row.level > 0;
                    if (cp.treeLines) {
                        // Look ahead (a bounded way) for a sibling before the branch ends.
                        for (int n = r + 1, seen = 0; n < rows && seen < 2000; ++n, ++seen) {
                            const int level = m_rows[static_cast<std::size_t>(n)].level;
                            // The first row that is not deeper gives the answer. With levels 1, 2,
                            // 2, 1 the first row finds its sibling at the end, while the third
                            // meets a lower level and has none. If 2000 rows bring no answer, the
                            // line simply stops at this row.
                            if (level <= row.level) {
                                cp.treeMoreBelow = level == row.level;
                                break;
                            }
                        }
                    }
                }
                cp.focus = !fixed && m_focus.row == r && m_focus.col == c && !m_listMode;
                // Only the lowest header row carries the mark, so a header of several rows shows
                // it once.
                cp.sortMark = (fixedRow && m_headerSort && c == m_sortColumn && r == fixedRows - 1)
                                  ? (m_sortAscending ? 1 : -1)
                                  : 0;
                cells.push_back(std::move(cp));
            };
            // Scrolled cells first, then the fixed rows and columns over them.
            for (std::size_t ri = firstScrolledRow; ri < rowList.size(); ++ri)
                for (std::size_t ci = firstScrolledCol; ci < colList.size(); ++ci)
                    addCell(rowList[ri], ci, scrolledArea);
            for (std::size_t ri = 0; ri < firstScrolledRow; ++ri)
                for (std::size_t ci = firstScrolledCol; ci < colList.size(); ++ci)
                    addCell(rowList[ri], ci, headerArea);
            for (std::size_t ri = firstScrolledRow; ri < rowList.size(); ++ri)
                for (std::size_t ci = 0; ci < firstScrolledCol; ++ci)
                    addCell(rowList[ri], ci, fixedColArea);
            for (std::size_t ri = 0; ri < firstScrolledRow; ++ri)
                for (std::size_t ci = 0; ci < firstScrolledCol; ++ci)
                    addCell(rowList[ri], ci, cornerArea);

            // Where a dragged column or row would go.
            const Impl& d = *m_impl;
            if ((d.drag == Impl::Drag::ColumnMove || d.drag == Impl::Drag::RowMove) && d.dragTarget >= 0) {
                hasDragLine = true;
                if (d.drag == Impl::Drag::ColumnMove) {
                    // A target equal to the number of columns means after the last one, and its
                    // left edge is the end of that column.
                    const int x = ColumnLeft(std::min(d.dragTarget, cols)) - (d.dragTarget < fixedCols ? 0 : m_scrollX);
                    dragLine = QLine(x, 0, x, ch);
                } else {
                    const int y = TopOf(std::min(d.dragTarget, rows)) - m_scrollY;
                    dragLine = QLine(0, y, cw, y);
                }
            }
        }
    }

    // Covers the whole area to be painted, including the part beyond the last row and column, as
    // Qt has not cleared it.
    p.fillRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()), ToQColor(gridBk));
    const QColor lineColor = ToQColor(gridLineColor);
    const QColor fixedShadow = ToQColor(GetSysColor(COLOR_BTNSHADOW));
    const QColor fixedLight = ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    const QRect clipRect(clip.left, clip.top, clip.Width(), clip.Height());
    const QImage* strip = m_impl->Strip();
    QRect currentClip;
    p.save();
    for (const CellPaint& cp : cells) {
        if (!cp.rect.intersects(clipRect))
            continue;
        // Cells come grouped by area, so the clip is set a few times for a paint and not once for
        // each cell.
        if (cp.clip != currentClip) {
            currentClip = cp.clip;
            p.setClipRect(currentClip);
        }
        const QRect& rect = cp.rect;
        QRect fill = rect;
        // Fixed cells get a raised edge, light at the top and left, dark at the bottom and right,
        // and no grid lines.
        if (cp.fixed) {
            p.fillRect(rect, ToQColor(cp.back));
            p.setPen(fixedLight);
            p.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
            p.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
            p.setPen(fixedShadow);
            p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
            p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        } else {
            // The grid line takes the cell's last pixel column or row, so the fill, and with it
            // text and focus frame, ends one pixel earlier.
            if (lines & GVL_VERT)
                fill.setRight(fill.right() - 1);
            if (lines & GVL_HORZ)
                fill.setBottom(fill.bottom() - 1);
            p.fillRect(fill, ToQColor(cp.back));
            p.setPen(lineColor);
            if (lines & GVL_VERT)
                p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
            if (lines & GVL_HORZ)
                p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        }
        QRect textRect = fill.adjusted(cp.margin, 0, -cp.margin, 0);
        if (cp.treeIndent >= 0) {
            // The line runs down the middle of the parent's box: at level 1 the indent is 16, so
            // it stands at 16 - 14 + 4 = 6, and the parent's box at indent 2 has its middle there
            // too.
            if (cp.treeLines) {
                // An elbow from the parent's box column to this row, going on down when a sibling follows.
                const int px = rect.left() + cp.treeIndent - kTreeIndent + kTreeBox / 2;
                const int my = rect.top() + rect.height() / 2;
                p.setPen(QPen(ToQColor(cp.text), 1, Qt::DotLine));
                p.drawLine(px, rect.top(), px, cp.treeMoreBelow ? rect.bottom() : my);
                p.drawLine(px, my, rect.left() + cp.treeIndent + (cp.treeChildren ? 0 : kTreeBox), my);
            }
            if (cp.treeChildren) {
                const QRect box(rect.left() + cp.treeIndent, rect.top() + (rect.height() - kTreeBox) / 2, kTreeBox,
                                kTreeBox);
                p.setPen(ToQColor(cp.text));
                p.setBrush(Qt::NoBrush);
                p.drawRect(box);
                const int my = box.top() + kTreeBox / 2;
                p.drawLine(box.left() + 2, my, box.right() - 2, my);
                // The upright stroke makes the plus of a folded branch; without it the minus of an
                // open one remains.
                if (!cp.treeExpanded)
                    p.drawLine(box.left() + kTreeBox / 2, box.top() + 2, box.left() + kTreeBox / 2, box.bottom() - 2);
            }
            // Room for a box is left in rows without children too, so the texts of one level line
            // up; at level 0 the text starts 2 + 9 + 4 = 15 pixels in or at the margin, whichever
            // is further.
            textRect.setLeft(std::max(textRect.left(), rect.left() + cp.treeIndent + kTreeBox + 4));
        }
        if (cp.image >= 0 && strip && m_impl->imageWidth > 0) {
            const int sx = cp.image * m_impl->imageWidth;
            // Image 3 of width 16 needs the strip to reach 64. An index past the end draws nothing
            // and leaves the text where it was.
            if (sx + m_impl->imageWidth <= strip->width()) {
                // An image taller than the row is cut at the bottom, so it does not run into the
                // next row.
                const int ih = std::min(strip->height(), rect.height());
                p.drawImage(QPoint(textRect.left(), rect.top() + (rect.height() - ih) / 2), *strip,
                            QRect(sx, 0, m_impl->imageWidth, ih));
                textRect.setLeft(textRect.left() + m_impl->imageWidth + 2);
            }
        }
        if (cp.sortMark != 0) {
            // Sort mark at the right of the header cell: up for ascending, down for descending.
            const int s = 4;
            const int cx = rect.right() - cp.margin - s;
            const int cy = rect.center().y();
            QPolygon mark;
            if (cp.sortMark > 0)
                mark << QPoint(cx - s, cy + s / 2) << QPoint(cx + s, cy + s / 2) << QPoint(cx, cy - s / 2);
            else
                mark << QPoint(cx - s, cy - s / 2) << QPoint(cx + s, cy - s / 2) << QPoint(cx, cy + s / 2);
            p.setPen(Qt::NoPen);
            p.setBrush(fixedShadow);
            p.drawPolygon(mark);
            p.setBrush(Qt::NoBrush);
            // Takes the mark's width of 8 pixels and a gap of 2 off the text's room, so the two do
            // not overlap.
            textRect.setRight(textRect.right() - 2 * s - 2);
        }
        if (!cp.label.empty() && textRect.width() > 0) {
            const QFont& font = m_impl->FontFor(cp.font);
            p.setFont(font);
            p.setPen(ToQColor(cp.text));
            const UINT format = cp.format;
            // Right counts before centre, and left is what remains when neither is set; the
            // vertical bits below work likewise, with top as the rest.
            int align = (format & GRID_DT_RIGHT) ? Qt::AlignRight : (format & GRID_DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
            align |= (format & GRID_DT_VCENTER) ? Qt::AlignVCenter : (format & GRID_DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
            QString s = ToQString(cp.label);
            const QFontMetrics fm(font);
            // Wrapped text is not shortened, as its width on one line says nothing about whether
            // it fits.
            if (format & GRID_DT_WORDBREAK) {
                align |= Qt::TextWordWrap;
            } else {
                // A cell too narrow for its text cuts it visibly (an ellipsis at the end): a right-aligned
                // number cut on its left would read as another number.
                const int needed = fm.horizontalAdvance(s);
                NoteTextFit(nullptr, s, needed, textRect.width());
                NoteLineFit(fm, s, textRect, align);
                if ((format & GRID_DT_END_ELLIPSIS) || TextCut(needed, textRect.width()))
                    s = fm.elidedText(s, Qt::ElideRight, textRect.width());
            }
            if ((format & GRID_DT_SINGLELINE) && !(format & GRID_DT_WORDBREAK))
                align |= Qt::TextSingleLine;
            p.drawText(textRect, align, s);
        }
        if (cp.focus) {
            p.setPen(QPen(ToQColor(cp.text), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            // Qt's one-pixel frame reaches one pixel beyond the rectangle's width and height; the
            // -1 keeps it inside the fill, clear of the grid lines.
            p.drawRect(fill.adjusted(0, 0, -1, -1));
        }
    }
    // Lifts the area's clip, so that the drag line below can cross header and cells alike.
    p.restore();
    if (hasDragLine) {
        p.setPen(QPen(QColor(0, 0, 0), 2));
        p.drawLine(dragLine);
    }
}

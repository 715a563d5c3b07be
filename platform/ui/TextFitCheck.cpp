#include "platform/ui/TextFitCheckQt.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CWndPrivate.h"
#include "platform/ui/QtText.h"
#include "platform/ui/grid/CGridCellBase.h"
#include "platform/ui/grid/CGridCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextLayout>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <cxxabi.h>
#include <mutex>
#include <set>
#include <tuple>
#include <typeinfo>

namespace {

std::mutex g_lock;
int g_on = -1;  // -1: not decided yet (the environment decides)
bool g_print = false;
std::vector<CLIPPED_TEXT> g_texts;
std::set<std::tuple<std::string, std::string, std::string>> g_seen;
thread_local QWidget* t_painting = nullptr;

// What each control drew in its last paint (read only for widgets known to be alive).
struct DRAWN_TEXT {
    QString text;
    QRect box;
    int inkTop = 0, inkBottom = 0, width = 0;
    QString face;
    int inkLeft = 0;  // from the box's left
};
std::map<const QWidget*, std::vector<DRAWN_TEXT>> g_drawn;
// Widgets whose end drops their drawn texts: a widget made later at the same address must not
// inherit them.
std::set<const QWidget*> g_watched;

bool OnLocked()
{
    if (g_on < 0) {
        const char* env = std::getenv("CP_CLIPPED_TEXT");
        g_print = env && *env && *env != '0';
        g_on = g_print ? 1 : 0;
    }
    return g_on > 0;
}

std::string ClassName(const CWnd& wnd)
{
    const char* mangled = typeid(wnd).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

std::string WindowName(const QWidget* widget)
{
    const QWidget* top = widget->window();
    std::string name;
    if (const auto* dialog = dynamic_cast<const CDialog*>(CWnd::FromWidget(top)); dialog && dialog->GetWidget() == top)
        name = std::to_string(dialog->GetTemplateId()) + " ";
    return name + FromQString(top->windowTitle());
}

std::string ControlName(const QWidget* widget)
{
    const CWnd* wnd = CWnd::FromWidget(widget);
    if (!wnd)
        return widget->metaObject()->className();
    return std::to_string(wnd->GetDlgCtrlID()) + " " + ClassName(*wnd);
}

// A caption as shown: "&&" is one ampersand, a lone "&" marks a mnemonic.
QString Shown(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// A text broken into lines at its blanks within `width`: the height of its lines, the width they take
// and its widest word (which no break can narrow).
struct WRAPPED {
    int height = 0;
    int width = 0;
    int widestWord = 0;
};
WRAPPED Wrapped(const QFontMetrics& fm, int width, const QString& text)
{
    WRAPPED w;
    const QRect need = fm.boundingRect(QRect(0, 0, std::max(1, width), 1 << 20), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    w.height = need.height();
    w.width = need.width();
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        w.widestWord = std::max(w.widestWord, fm.horizontalAdvance(word));
    return w;
}

// A button that is neither a check box nor a radio: its caption is centred.
bool IsPushButton(const QAbstractButton* button)
{
    return !qobject_cast<const QCheckBox*>(button) && !qobject_cast<const QRadioButton*>(button);
}

// Where a button's style lays its caption.
QRect ButtonContents(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    return button->style()->subElementRect(contents, &option, button);
}

}  // namespace

void SetClippedTextCheck(bool on)
{
    std::lock_guard lock(g_lock);
    g_on = on ? 1 : 0;
}

bool ClippedTextCheckOn()
{
    std::lock_guard lock(g_lock);
    return OnLocked();
}

std::vector<CLIPPED_TEXT> ClippedTexts()
{
    std::lock_guard lock(g_lock);
    return g_texts;
}

void ClearClippedTexts()
{
    std::lock_guard lock(g_lock);
    g_texts.clear();
    g_seen.clear();
    g_drawn.clear();
}

CPaintingWidget::CPaintingWidget(QWidget* widget) : m_previous(t_painting)
{
    WatchShownWindowsIfPrinting();
    t_painting = widget;
    std::lock_guard lock(g_lock);
    if (g_on > 0)
        g_drawn.erase(widget);
}
CPaintingWidget::~CPaintingWidget() { t_painting = m_previous; }
QWidget* CPaintingWidget::Current() { return t_painting; }

void NoteTextFit(const QWidget* widget, const QString& text, int needed, int available)
{
    if (!TextCut(needed, available) || text.trimmed().isEmpty())
        return;
    {
        std::lock_guard lock(g_lock);
        if (!OnLocked())
            return;
    }
    if (!widget)
        widget = t_painting;
    CLIPPED_TEXT clipped;
    clipped.window = widget ? WindowName(widget) : std::string("?");
    clipped.control = widget ? ControlName(widget) : std::string("?");
    clipped.text = FromQString(text);
    clipped.needed = needed;
    clipped.available = available;
    std::lock_guard lock(g_lock);
    if (!g_seen.insert({clipped.window, clipped.control, clipped.text}).second)
        return;
    g_texts.push_back(clipped);
    if (g_print)
        std::fprintf(stderr, "clipped text: %s | %s | %s | %d px in %d px\n", clipped.window.c_str(),
                     clipped.control.c_str(), clipped.text.c_str(), needed, available);
}

namespace {
bool LooksLikeNumber(const QString& text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!QStringLiteral(",.+-$%() ").contains(c))
            return false;
    }
    return digit;
}
}  // namespace

QRect LineInk(const QFontMetrics& fm, const QString& text, int lineTop)
{
    QRect ink = fm.tightBoundingRect(text);
    if (LooksLikeNumber(text))
        ink |= fm.tightBoundingRect(QStringLiteral(","));
    return ink.translated(0, lineTop + fm.ascent());
}

// The top of a line of the font in `box` for a vertical alignment, as the widgets and the list painters place it.
static int AlignedLineTop(const QFontMetrics& fm, const QRect& box, int align)
{
    if (align & Qt::AlignVCenter)
        return box.top() + (box.height() - fm.height()) / 2;
    if (align & Qt::AlignBottom)
        return box.bottom() + 1 - fm.height();
    return box.top();
}

QRect NoteLineFit(const QFontMetrics& fm, const QString& text, const QRect& box, int align)
{
    const QRect ink = LineInk(fm, text, AlignedLineTop(fm, box, align));
    if (ink.top() < box.top() || ink.bottom() > box.bottom())
        NoteTextFit(nullptr, text, ink.height(), std::min(ink.bottom(), box.bottom()) - std::max(ink.top(), box.top()) + 1);
    return ink;
}

void NoteDrawnText(const QPaintDevice* device, const QString& text, const QRect& box, int inkLeft, int inkTop,
                   int inkBottom, int width, const QString& face)
{
    if (!t_painting || device != t_painting || text.trimmed().isEmpty())
        return;
    std::lock_guard lock(g_lock);
    if (!OnLocked())
        return;
    g_drawn[t_painting].push_back(DRAWN_TEXT{text, box, inkTop, inkBottom, width, face, inkLeft - box.left()});
    if (g_watched.insert(t_painting).second)
        QObject::connect(t_painting, &QObject::destroyed, [widget = static_cast<const QWidget*>(t_painting)] {
            std::lock_guard lock(g_lock);
            g_drawn.erase(widget);
            g_watched.erase(widget);
        });
}

void CheckWidgetTextFit(const QWidget* widget)
{
    if (!widget || !widget->isVisible() || !ClippedTextCheckOn())
        return;
    const QStyle* style = widget->style();
    const QFontMetrics fm(widget->font());
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (!label->pixmap().isNull() || label->text().isEmpty())
            return;
        const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                         -label->margin());
        if (label->wordWrap()) {
            // Wrapped text is cut when its lines run below the box, or a word is wider than it.
            const WRAPPED need = Wrapped(fm, box.width(), label->text());
            NoteTextFit(widget, label->text(), need.height, box.height());
            NoteTextFit(widget, label->text(), need.widestWord, box.width());
        } else {
            NoteTextFit(widget, label->text(), fm.horizontalAdvance(label->text()), box.width());
        }
        return;
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        const QString title = Shown(group->title());
        NoteTextFit(widget, title, fm.horizontalAdvance(title) + 12, group->width());
        return;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        const QString caption = Shown(button->text());
        if (caption.isEmpty() || !button->icon().isNull())
            return;
        const bool centred = IsPushButton(button);
        const QRect box = ButtonContents(button);
        if (const auto* push = qobject_cast<const QPushButton*>(widget); push && PushButtonWraps(push)) {
            const WRAPPED need = Wrapped(fm, box.width(), caption);
            NoteTextFit(widget, caption, need.height, box.height());
            NoteTextFit(widget, caption, need.widestWord, box.width());
            return;
        }
        // The styles draw a check box's caption one pixel in from its contents; a push button's centred.
        const int frame = button->width() - box.width() + (centred ? 0 : 1);
        NoteTextFit(widget, caption, fm.horizontalAdvance(caption) + frame, button->width());
        return;
    }
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QString caption = Shown(tabs->tabText(i));
            NoteTextFit(widget, caption, fm.horizontalAdvance(caption) + 8, tabs->tabRect(i).width());
        }
        return;
    }
    const QHeaderView* header = nullptr;
    if (const auto* table = qobject_cast<const QTableView*>(widget))
        header = table->horizontalHeader();
    else if (const auto* tree = qobject_cast<const QTreeView*>(widget))
        header = tree->header();
    if (header && header->isVisible() && header->model()) {
        const QFontMetrics hfm(header->font());
        const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                continue;
            const QString caption = header->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
            int needed = hfm.horizontalAdvance(caption) + 2 * margin;
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
                needed += style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
            NoteTextFit(header, caption, needed, header->sectionSize(section));
        }
    }
}

namespace {

// Gathers the texts of one window as its controls place them.
class ShownTextWalk {
public:
    ShownTextWalk(const QWidget* top, const std::function<std::string(const std::string&)>& widest)
        : m_top(top), m_widest(widest), m_image(const_cast<QWidget*>(top)->grab().toImage())
    {
    }

    void Walk()
    {
        for (const QWidget* w : m_top->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(m_top) || w->window() != m_top)
                continue;
            if (const auto* label = qobject_cast<const QLabel*>(w))
                Label(label);
            else if (const auto* group = qobject_cast<const QGroupBox*>(w))
                Group(group);
            else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
                Button(button);
            else if (const auto* tabs = qobject_cast<const QTabBar*>(w))
                Tabs(tabs);
            else if (const auto* header = qobject_cast<const QHeaderView*>(w))
                Header(header);
            else if (const auto* combo = qobject_cast<const QComboBox*>(w))
                Combo(combo);
            else if (const auto* line = qobject_cast<const QLineEdit*>(w))
                LineEdit(line);
            else if (const auto* grid = dynamic_cast<const CGridCtrl*>(CWnd::FromWidget(w)); grid && grid->GetWidget() == w)
                Grid(*grid, w);
            else
                Drawn(w);
        }
    }

    std::vector<SHOWN_TEXT> texts;

private:
    // One text in `box` (the widget's coordinates), aligned as the widget draws it.
    SHOWN_TEXT& Add(const QWidget* w, QRect box, const QFont& font, const QString& text, Qt::Alignment align,
                    bool elided = false, const QString& name = {}, bool scrolls = false)
    {
        const QFontMetrics fm(font);
        const int y = AlignedLineTop(fm, box, static_cast<int>(align));
        const QRect lineInk = LineInk(fm, text, y);
        const QPoint at = w->mapTo(m_top, QPoint(0, 0));
        SHOWN_TEXT t;
        t.control = name.isEmpty() ? ControlName(w) : FromQString(name);
        t.text = FromQString(text);
        t.face = FromQString(QFontInfo(font).family());
        // What of the box shows: the widget and every parent up to the window cut it (a column that
        // scrolls into view is measured against its own width only).
        QRect shown = box.translated(at);
        for (const QWidget* p = w; p && p != m_top && !scrolls; p = p->parentWidget())
            shown &= QRect(p->mapTo(m_top, QPoint(0, 0)), p->size());
        if (!scrolls)
            shown &= m_top->rect();
        if (shown.isEmpty())
            shown = QRect(box.translated(at).topLeft(), QSize(0, 0));
        t.box = RECT{shown.left(), shown.top(), shown.left() + shown.width(), shown.top() + shown.height()};
        t.width = fm.horizontalAdvance(text);
        t.space = fm.horizontalAdvance(QLatin1Char(' '));
        t.rightAligned = (align & Qt::AlignRight) != 0;
        t.inkTop = lineInk.top() + at.y();
        t.inkBottom = lineInk.bottom() + 1 + at.y();
        t.elided = elided;
        t.greyed = !w->isEnabled();
        int x = shown.left();
        if (align & Qt::AlignRight)
            x = shown.right() + 1 - t.width;
        else if (align & Qt::AlignHCenter)
            x = shown.left() + (shown.width() - t.width) / 2;
        const QRect ink = QRect(x, t.inkTop, t.width, t.inkBottom - t.inkTop) & shown;
        t.inkLeft = ink.left();
        t.inkRight = ink.left() + ink.width();
        Judge(t, w, QRect(at, w->size()), ink);
        texts.push_back(t);
        return texts.back();
    }

    // A text in sight (inside `visible` and every parent of its widget) is judged for contrast and what
    // covers it; one scrolled or cut out of sight is not drawn now.
    void Judge(SHOWN_TEXT& t, const QWidget* w, QRect visible, const QRect& ink) const
    {
        for (const QWidget* p = w->parentWidget(); p && p != m_top; p = p->parentWidget())
            visible &= QRect(p->mapTo(m_top, QPoint(0, 0)), p->size());
        if (visible.contains(ink)) {
            t.contrast = Contrast(ink);
            t.coveredBy = CoveredBy(w, ink, &t.hidden);
        } else {
            t.contrast = -1;
        }
    }

    // How far the most distant pixel of the ink's rows is from their most common colour.
    int Contrast(const QRect& ink) const
    {
        const QRect r = ink & m_image.rect();
        if (r.isEmpty())
            return 0;
        std::map<QRgb, int> counts;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ++counts[m_image.pixel(x, y)];
        const QRgb back = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first;
        int most = 0;
        for (const auto& [rgb, n] : counts)
            most = std::max(most, std::abs(qRed(rgb) - qRed(back)) + std::abs(qGreen(rgb) - qGreen(back)) +
                                      std::abs(qBlue(rgb) - qBlue(back)));
        return most;
    }

    // A control shown above `w` (a later sibling of it or of one of its parents) over part of the ink.
    std::string CoveredBy(const QWidget* w, const QRect& ink, bool* hidden = nullptr) const
    {
        if (ink.isEmpty())
            return {};
        for (const QWidget* at = w; at && at != m_top; at = at->parentWidget()) {
            const QWidget* parent = at->parentWidget();
            if (!parent)
                break;
            bool above = false;
            for (const QObject* o : parent->children()) {
                if (o == at) {
                    above = true;
                    continue;
                }
                const auto* sibling = qobject_cast<const QWidget*>(o);
                // A frame and a label that fills no background cover nothing (texts that run into each
                // other are found by their letters).
                const auto* label = qobject_cast<const QLabel*>(sibling);
                if (!above || !sibling || !sibling->isVisibleTo(m_top) || sibling->isWindow() ||
                    qobject_cast<const QGroupBox*>(sibling) || (label && !label->autoFillBackground()))
                    continue;
                // Wholly under a box is a title the box replaces; partly under one is a cut text.
                const QRect over(sibling->mapTo(m_top, QPoint(0, 0)), sibling->size());
                if (over.contains(ink) && hidden)
                    *hidden = true;
                if (over.intersects(ink) && !over.contains(ink))
                    return ControlName(sibling);
            }
        }
        return {};
    }

    // The texts a control drew itself in its last paint (value boxes, owner-drawn buttons).
    void Drawn(const QWidget* w)
    {
        std::vector<DRAWN_TEXT> drawn;
        {
            std::lock_guard lock(g_lock);
            if (auto it = g_drawn.find(w); it != g_drawn.end())
                drawn = it->second;
        }
        for (const DRAWN_TEXT& d : drawn) {
            const QPoint at = w->mapTo(m_top, QPoint(0, 0));
            const QRect box = d.box.translated(at) & QRect(at, w->size());
            SHOWN_TEXT t;
            t.control = ControlName(w);
            t.text = FromQString(d.text);
            t.face = FromQString(d.face);
            t.box = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
            // Its width and rows were checked as it was drawn; here what lies over it and whether it shows.
            t.width = std::min(d.width, box.width());
            t.inkTop = std::max(d.inkTop + at.y(), box.top());
            t.inkBottom = std::min(d.inkBottom + at.y(), box.top() + box.height());
            t.greyed = !w->isEnabled();
            const int left = std::max(box.left(), d.box.translated(at).left() + d.inkLeft);
            t.inkLeft = left;
            t.inkRight = std::min(box.left() + box.width(), left + d.width);
            const QRect ink = QRect(t.inkLeft, t.inkTop, t.inkRight - t.inkLeft, t.inkBottom - t.inkTop);
            // As for a widget's own text: one its window or a parent cuts off is out of sight, not undrawn.
            Judge(t, w, QRect(at, w->size()) & m_top->rect(), ink);
            texts.push_back(t);
        }
    }

    void Label(const QLabel* label)
    {
        if (!label->pixmap().isNull() || label->text().isEmpty())
            return;
        const int m = label->margin();
        const QRect box = label->contentsRect().adjusted(m, m, -m, -m);
        if (!label->wordWrap()) {
            Add(label, box, label->font(), label->text(), label->alignment());
            return;
        }
        // Wrapped: the lines as the label breaks them, below each other; each word must fit the width.
        const WRAPPED need = Wrapped(QFontMetrics(label->font()), box.width(), label->text());
        SHOWN_TEXT& t = Add(label, box, label->font(), label->text(), Qt::AlignLeft | Qt::AlignTop);
        t.width = need.widestWord;
        const int top = label->mapTo(m_top, box.topLeft()).y();
        t.inkTop = top;
        t.inkBottom = top + need.height;
        t.inkRight = std::min(t.box.right, t.inkLeft + need.width);
    }

    void Group(const QGroupBox* group)
    {
        const QString title = Shown(group->title());
        if (title.isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        Add(group, QRect(label.left(), label.top(), group->width() - 2 * label.left(), label.height()), group->font(),
            title, Qt::AlignLeft | Qt::AlignVCenter);
    }

    void Button(const QAbstractButton* button)
    {
        if (!button->icon().isNull() && IsPushButton(button)) {
            Picture(button);
            return;
        }
        const QString caption = Shown(button->text());
        if (caption.isEmpty() || !button->icon().isNull())
            return;
        const bool centred = IsPushButton(button);
        const Qt::Alignment align = centred ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignLeft | Qt::AlignVCenter;
        QRect box = ButtonContents(button);
        if (const auto* push = qobject_cast<const QPushButton*>(button); push && PushButtonWraps(push)) {
            // Its lines centred both ways in the box; each word must fit the width.
            const WRAPPED need = Wrapped(QFontMetrics(button->font()), box.width(), caption);
            SHOWN_TEXT& t = Add(button, box, button->font(), caption, align);
            t.width = need.widestWord;
            const int top = button->mapTo(m_top, box.topLeft()).y() + (box.height() - need.height) / 2;
            t.inkTop = top;
            t.inkBottom = top + need.height;
            const int left = button->mapTo(m_top, box.topLeft()).x() + (box.width() - need.width) / 2;
            t.inkLeft = std::max(t.box.left, left);
            t.inkRight = std::min(t.box.right, left + need.width);
            if (t.contrast >= 0) {
                const QRect ink(t.inkLeft, t.inkTop, t.inkRight - t.inkLeft, t.inkBottom - t.inkTop);
                t.contrast = Contrast(ink);
                t.hidden = false;
                t.coveredBy = CoveredBy(button, ink, &t.hidden);
            }
            return;
        }
        // The styles draw a check box's caption one pixel in from its contents.
        if (!centred)
            box.setLeft(box.left() + 1);
        Add(button, box, button->font(), caption, align);
    }

    // A push button's picture, in place of a caption: the style shrinks one larger than the button's
    // room to a sliver, so it is measured as a text would be (its width and rows against the room).
    void Picture(const QAbstractButton* button)
    {
        const QRect box = ButtonContents(button);
        const QSize picture = button->iconSize();
        SHOWN_TEXT& t = Add(button, box, button->font(), QStringLiteral("(picture)"), Qt::AlignCenter);
        const QPoint at = button->mapTo(m_top, box.topLeft());
        t.width = picture.width();
        t.inkTop = at.y() + (box.height() - picture.height()) / 2;
        t.inkBottom = t.inkTop + picture.height();
        t.contrast = 765;  // a picture's colours are its own affair: only its room is in question
        t.inkLeft = t.inkRight = at.x();
        t.coveredBy.clear();
        t.hidden = false;
    }

    void Tabs(const QTabBar* tabs)
    {
        for (int i = 0; i < tabs->count(); ++i)
            Add(tabs, tabs->tabRect(i).adjusted(4, 0, -4, 0), tabs->font(), Shown(tabs->tabText(i)), Qt::AlignCenter);
    }

    void Header(const QHeaderView* header)
    {
        if (header->orientation() != Qt::Horizontal || !header->model())
            return;
        const QWidget* port = header->viewport();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const auto* view = qobject_cast<const QAbstractItemView*>(header->parentWidget());
        const bool elides = header->textElideMode() != Qt::ElideNone;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                continue;
            const QString caption = header->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
            QRect box(header->sectionViewportPosition(section), 0, header->sectionSize(section), port->height());
            box.adjust(margin, 0, -margin, 0);
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
                box.setRight(box.right() - header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) - margin);
            const QString name = ToQString(ControlName(header->parentWidget() ? header->parentWidget() : header));
            const QVariant aligned = header->model()->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole);
            const Qt::Alignment align = aligned.isValid() ? Qt::Alignment(aligned.toInt()) : header->defaultAlignment();
            if (!caption.isEmpty())
                Add(port, box, header->font(), caption, align, elides, name, true);
            if (view && m_widest)
                Cell(port, box, view->font(), caption, name);
            if (view)
                Cells(view, header, section, caption, name);
        }
    }

    // The cells a view shows of a column: each row in sight, its text (after its picture) against the
    // column's room.
    void Cells(const QAbstractItemView* view, const QHeaderView* header, int section, const QString& title,
               const QString& name)
    {
        const QAbstractItemModel* model = view->model();
        if (!model || header->parentWidget() != view)
            return;
        const QWidget* port = view->viewport();
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, section, root);
            const QRect cell = view->visualRect(index);
            if (cell.isEmpty() || !port->rect().intersects(cell))
                continue;
            const QString text = model->data(index, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            QRect box = cell.adjusted(margin, 0, -margin, 0);
            if (!model->data(index, Qt::DecorationRole).isNull())
                box.setLeft(box.left() + view->iconSize().width() + margin + 2);
            const QVariant aligned = model->data(index, Qt::TextAlignmentRole);
            const Qt::Alignment align =
                aligned.isValid() ? Qt::Alignment(aligned.toInt()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
            QFont font = view->font();
            if (const QVariant f = model->data(index, Qt::FontRole); f.isValid())
                font = f.value<QFont>();
            SHOWN_TEXT& t = Add(port, box, font, text, align, view->textElideMode() != Qt::ElideNone,
                                name + QStringLiteral(" cell of \"") + title + QStringLiteral("\""), true);
            t.contrast = 765;  // a row's colours are the view's own: only its room is in question here
            t.coveredBy.clear();
        }
    }

    // The text a combo box shows in its field (the entry chosen), in the room its style leaves beside the
    // arrow. A combo the trader types into is an edit, whose text scrolls.
    void Combo(const QComboBox* combo)
    {
        if (combo->isEditable() || combo->currentText().isEmpty())
            return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.currentText = combo->currentText();
        QRect box = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // The style's label keeps a pixel or two of the field on each side.
        box.adjust(1, 0, -1, 0);
        Add(combo, box, combo->font(), combo->currentText(), Qt::AlignLeft | Qt::AlignVCenter);
    }

    // A read-only edit is a line of text the program shows (an address line, a figure): it must show whole.
    // What a trader types into an edit scrolls as typed. Tabs go to the line's stops, as the edit draws them.
    void LineEdit(const QLineEdit* line)
    {
        if (!line->isReadOnly() || line->text().isEmpty() || line->echoMode() != QLineEdit::Normal)
            return;
        QStyleOptionFrame option;
        option.initFrom(line);
        option.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
        QRect box = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line);
        const QMargins margins = line->textMargins();
        box = box.marginsRemoved(margins).adjusted(2, 1, -2, -1);   // the edit's own horizontal margin
        SHOWN_TEXT& t = Add(line, box, line->font(), line->text(), line->alignment());
        QTextLayout layout(line->text(), line->font());
        layout.beginLayout();
        QTextLine l = layout.createLine();
        layout.endLayout();
        if (l.isValid())
            t.width = static_cast<int>(std::ceil(l.naturalTextWidth()));
    }

    // The room the grid's sort mark takes from a title (its width and the gap before the text).
    static constexpr int kGridSortMarkRoom = 10;

    void Grid(const CGridCtrl& grid, const QWidget* w)
    {
        const int fixedRows = grid.GetFixedRowCount();
        const QString name = ToQString(ControlName(w));
        CFont cells;
        const LOGFONT cellFont = grid.GetGridFont();
        cells.CreateFontIndirect(&cellFont);
        int top = 0;
        for (int row = 0; row < fixedRows; ++row) {
            const int height = grid.GetRowHeight(row);
            int left = -grid.GetScrollPos(SB_HORZ);
            for (int column = 0; column < grid.GetColumnCount(); ++column) {
                const int width = grid.GetColumnWidth(column);
                const CGridCellBase* cell = width > 0 ? grid.GetCell(row, column) : nullptr;
                const QString caption = cell ? ToQString(cell->GetText()) : QString();
                if (cell && !caption.isEmpty()) {
                    const CGridCellBase* def = grid.GetDefaultCell(true, column < grid.GetFixedColumnCount());
                    const int margin = std::max(0, cell->GetMargin() >= 0 ? cell->GetMargin() : def->GetMargin());
                    LOGFONT lf{};
                    if (!cell->GetFont(lf))
                        def->GetFont(lf);
                    CFont font;
                    font.CreateFontIndirect(&lf);
                    const UINT format = cell->GetFormat();
                    Qt::Alignment align = (format & GRID_DT_RIGHT) ? Qt::AlignRight : (format & GRID_DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
                    align |= (format & GRID_DT_VCENTER) ? Qt::AlignVCenter : (format & GRID_DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
                    const QRect cellBox(left + margin, top, width - 2 * margin, height);
                    QRect box = cellBox;
                    // A title a click sorts by shares its cell with the sort mark, wherever the sort is now.
                    if (grid.GetHeaderSort() && row + 1 == fixedRows)
                        box.setRight(box.right() - kGridSortMarkRoom);
                    Add(w, box, font.ToQFont(), caption, align, (format & GRID_DT_END_ELLIPSIS) != 0, name, true);
                    if (m_widest && row + 1 == fixedRows)
                        Cell(w, cellBox, cells.ToQFont(), caption, name);
                    // And the widest value the window told the grid this column shows.
                    if (row + 1 == fixedRows)
                        if (const std::string own = grid.GetColumnWidestText(column); !own.empty())
                            CellText(w, cellBox, cells.ToQFont(), caption, name, own);
                }
                left += std::max(0, width);
            }
            top += std::max(0, height);
        }
    }

    // The widest value a column of this title shows, as one of its cells would (the row's height is
    // the cell's own affair: the value is placed on the title's line).
    void Cell(const QWidget* w, const QRect& box, const QFont& font, const QString& title, const QString& name)
    {
        CellText(w, box, font, title, name, m_widest(FromQString(title)));
    }

    void CellText(const QWidget* w, const QRect& box, const QFont& font, const QString& title, const QString& name,
                  const std::string& value)
    {
        if (value.empty())
            return;
        const QFontMetrics fm(font);
        SHOWN_TEXT& t = Add(w, QRect(box.left(), box.top(), box.width(), std::max(box.height(), fm.height())), font,
                            ToQString(value), Qt::AlignLeft | Qt::AlignVCenter, false,
                            name + QStringLiteral(" cell of \"") + title + QStringLiteral("\""), true);
        t.contrast = 765;  // not drawn: only its width is in question
        t.inkRight = t.inkLeft;
        t.coveredBy.clear();
    }

    const QWidget* m_top;
    const std::function<std::string(const std::string&)>& m_widest;
    QImage m_image;
};

}  // namespace

std::vector<SHOWN_TEXT> ShownTexts(const CWnd& window, const std::function<std::string(const std::string&)>& widest)
{
    return ShownWidgetTexts(window.GetWidget(), widest);
}

std::vector<SHOWN_TEXT> ShownWidgetTexts(const QWidget* top, const std::function<std::string(const std::string&)>& widest)
{
    if (!top)
        return {};
    ShownTextWalk walk(top, widest);
    walk.Walk();
    return std::move(walk.texts);
}

namespace {

// A face the program maps its faces to (fontconfig's Liberation and DejaVu families).
bool MappedFace(const std::string& face)
{
    return face.rfind("Liberation", 0) == 0 || face.rfind("DejaVu", 0) == 0;
}

bool HasCapitalOrDigit(const std::string& text)
{
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return true;
    return false;
}

}  // namespace

std::vector<std::string> TextFitFaults(const std::vector<SHOWN_TEXT>& texts, bool neighbours)
{
    std::vector<std::string> faults;
    auto fault = [&](const SHOWN_TEXT& t, const std::string& what) {
        faults.push_back(t.control + " | \"" + t.text + "\" | " + what);
    };
    for (const SHOWN_TEXT& t : texts) {
        const int room = t.box.right - t.box.left;
        if (TextCut(t.width, room))
            fault(t, std::to_string(t.width) + " px wide in " + std::to_string(room) + (t.elided ? " (elided)" : ""));
        if (t.inkTop < t.box.top || t.inkBottom > t.box.bottom)
            fault(t, "letters from " + std::to_string(t.inkTop) + " to " + std::to_string(t.inkBottom) + " in rows " +
                         std::to_string(t.box.top) + " to " + std::to_string(t.box.bottom));
        if (!t.coveredBy.empty())
            fault(t, "under " + t.coveredBy);
        if (t.contrast >= 0 && t.contrast < 100 && !t.hidden)
            fault(t, std::string(t.greyed ? "greyed and " : "") + "not drawn (contrast " + std::to_string(t.contrast) + ")");
        if (t.contrast >= 0 && !t.hidden && HasCapitalOrDigit(t.text) && t.inkBottom - t.inkTop < kLeastLetterHeight)
            fault(t, "letters " + std::to_string(t.inkBottom - t.inkTop) + " px high");
        if (!MappedFace(t.face))
            fault(t, "drawn in " + t.face);
    }
    // Texts shown on one line run into each other where fewer than two blank columns part them; texts of two
    // controls (titles side by side, no cell line between them) where less than two blanks of their font
    // do: one blank between two titles reads as one title. A caption set right against the text after it
    // is meant to read with it.
    for (size_t i = 0; neighbours && i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const SHOWN_TEXT& a = texts[i];
            const SHOWN_TEXT& b = texts[j];
            if (a.contrast < 0 || b.contrast < 0 || a.hidden || b.hidden || a.inkLeft >= a.inkRight || b.inkLeft >= b.inkRight ||
                std::max(a.inkTop, b.inkTop) >= std::min(a.inkBottom, b.inkBottom) ||
                (a.control == b.control && a.text == b.text))
                continue;
            const SHOWN_TEXT& first = a.inkLeft <= b.inkLeft ? a : b;
            const int apart = a.control == b.control || first.rightAligned ? 2 : std::max({2, 2 * a.space, 2 * b.space});
            if (std::max(a.inkLeft, b.inkLeft) < std::min(a.inkRight, b.inkRight) + apart)
                fault(a, "runs into \"" + b.text + "\" of " + b.control);
        }
    return faults;
}

namespace {

// The program's own walk (CP_CLIPPED_TEXT=1): every window shown, now and then, each fault written once.
void WalkShownWindows()
{
    static std::set<std::string> written;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // A pane folded to a sliver (a docked sheet put away) shows no text to read.
        const bool folded = top->width() < 24 || top->height() < 24;
        const bool shown = top->isVisible() && !top->isMinimized() && !folded;
        const CWnd* wnd = shown ? CWnd::FromWidget(top) : nullptr;
        // And the choosers the toolkit makes for us (files, folders, colours, fonts): no window of ours,
        // though one of ours may own it.
        if (wnd && wnd->GetWidget() != top)
            wnd = nullptr;
        const bool chooser = shown && !wnd && qobject_cast<const QDialog*>(top);
        if (!wnd && !chooser)
            continue;
        const std::string window = WindowName(top);
        for (const std::string& f : TextFitFaults(wnd ? ShownTexts(*wnd) : ShownWidgetTexts(top)))
            if (written.insert(window + " | " + f).second)
                std::fprintf(stderr, "clipped text: %s | %s\n", window.c_str(), f.c_str());
    }
    // A reader of these lines knows that what was shown before now has been walked.
    std::fprintf(stderr, "text fit walked\n");
}

}  // namespace

void WatchShownWindowsIfPrinting()
{
    static bool started = false;
    {
        std::lock_guard lock(g_lock);
        if (started || !OnLocked() || !g_print || !qApp)
            return;
        started = true;
    }
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [] { WalkShownWindows(); });
    timer->start(1500);
}

#include "platform/ui/TextFitCheckQt.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtText.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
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
    if (const auto* dialog = dynamic_cast<const CDialog*>(CWnd::FromWidget(top)))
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
}

CPaintingWidget::CPaintingWidget(QWidget* widget) : m_previous(t_painting) { t_painting = widget; }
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
            const QRect need = fm.boundingRect(QRect(0, 0, std::max(1, box.width()), 1 << 20),
                                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label->text());
            NoteTextFit(widget, label->text(), need.height(), box.height());
            int widest = 0;
            for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widest = std::max(widest, fm.horizontalAdvance(word));
            NoteTextFit(widget, label->text(), widest, box.width());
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
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox*>(widget))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton*>(widget))
            contents = QStyle::SE_RadioButtonContents;
        const QRect box = style->subElementRect(contents, &option, widget);
        // The styles draw a check box's caption one pixel in from its contents; a push button's centred.
        const int frame = button->width() - box.width() + (contents == QStyle::SE_PushButtonContents ? 0 : 1);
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

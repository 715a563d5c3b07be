#pragma once
// The drawing side of the clipped-text check (platform sources only).

#include "platform/ui/TextFitCheck.h"

#include <QString>

class QFontMetrics;
class QPaintDevice;
class QRect;
class QWidget;

// The widget whose paint event is running on this thread (memory contexts draw for it).
class CPaintingWidget {
public:
    explicit CPaintingWidget(QWidget* widget);
    ~CPaintingWidget();
    CPaintingWidget(const CPaintingWidget&) = delete;
    CPaintingWidget& operator=(const CPaintingWidget&) = delete;
    static QWidget* Current();

private:
    QWidget* m_previous;
};

// Whether a text of `needed` pixels (its advance) is cut in a box of `available`: the advance ends with
// the last letter's spacing, so a text one pixel wider still shows all of its ink.
inline bool TextCut(int needed, int available) { return needed > available + 1; }

// The rows a line's letters cover when the line's top is at `lineTop`. A number is measured with a
// thousands separator's tail as well: its box shows other numbers of its kind, whose commas reach below
// the line ("1,341,200" cut at the line read as "1.341.200").
QRect LineInk(const QFontMetrics& fm, const QString& text, int lineTop);

// Where one line of `text` goes in `box` as `align` (Qt's vertical alignment flags) places it, and a
// note when its letters run out of the box's rows. Returns the letters' rows (LineInk).
QRect NoteLineFit(const QFontMetrics& fm, const QString& text, const QRect& box, int align);

// Notes a text that needs `needed` pixels in a box of `available` (nothing when it fits or the check is
// off). The widget names the window and control; null means the one painting now.
void NoteTextFit(const QWidget* widget, const QString& text, int needed, int available);
// Checks the captions of a standard control (label, button, check box, group box, list header, tab).
void CheckWidgetTextFit(const QWidget* widget);

// Notes a text drawn straight onto the widget whose paint event runs (`device`), in its room `box`, with
// where its letters start, the rows they cover, its width and the face drawn in: the window-wide walk reads the texts each control drew
// in its last paint. Nothing while the check is off, or for drawing into memory bitmaps.
void NoteDrawnText(const QPaintDevice* device, const QString& text, const QRect& box, int inkLeft, int inkTop,
                   int inkBottom, int width, const QString& face);

// ShownTexts of a window the toolkit made for us (a chooser), which has no window object of ours.
std::vector<SHOWN_TEXT> ShownWidgetTexts(const QWidget* top,
                                         const std::function<std::string(const std::string&)>& widest = {});

// With the check printing (CP_CLIPPED_TEXT=1), starts the walk of every shown window for TextFitFaults
// (once; the first paint asks for it).
void WatchShownWindowsIfPrinting();

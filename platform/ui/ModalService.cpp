#include "platform/ui/ModalService.h"

#include "platform/ui/CEdit.h"
#include "platform/ui/CFixedBoxFrame.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CModalLoops.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CWndPrivate.h"
#include "platform/ui/Messages.h"
#include "platform/ui/QtText.h"
#include "platform/ui/UiThread.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>

#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <optional>

namespace {

std::atomic<IModalAnswerer*> g_answerer{nullptr};

std::string& TitleStorage()
{
    static std::string title = "Corvantis Pro";
    return title;
}

// What a desktop's title bar takes beside the caption: the window's icon, its close box, the margins.
constexpr int kTitleBarButtonsRoom = 96;

QWidget* OwnerWidget(CWnd* owner)
{
    if (owner && owner->GetWidget())
        return owner->GetWidget()->window();
    return nullptr;
}

int RealMessageBox(const ModalQuestion& q, CWnd* owner)
{
    // On the heap: the owner may go while the box is up (its widget's children go with it), so the box is
    // only deleted here when it still exists.
    QPointer<QMessageBox> held = new QMessageBox(OwnerWidget(owner));
    QMessageBox& box = *held;
    box.setWindowTitle(ToQString(q.caption));
    box.setText(ToQString(q.text));
    switch (q.style & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Button {
        QMessageBox::StandardButton qt;
        int id;
    };
    std::vector<Button> buttons;
    switch (q.style & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const Button& b : buttons)
        all |= b.qt;
    box.setStandardButtons(all);
    const std::size_t def = (q.style & MB_DEFBUTTON3) ? 2 : (q.style & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].qt);
    // A box has a title and a close box, nothing to minimize or maximize it with.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (q.style & (MB_TOPMOST | MB_SYSTEMMODAL))
        flags |= Qt::WindowStaysOnTopHint;
    box.setWindowFlags(flags);
    CFixedBoxFrame::Apply(&box);
    // Wide enough for its caption whole beside the desktop's title-bar buttons: the box sizes itself to its
    // text, and a one-line text left a caption such as "Corvantis Pro" cut short.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarButtonsRoom;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                      1, grid->columnCount());
    }
    SetOwnedModality(&box, OwnerWidget(owner));
    // The box takes the keyboard as it shows, from whichever window had it (its loop holds the keys: the
    // owner's modality blocks only the owner): its Enter must close the box, never act in a window under it.
    QTimer::singleShot(0, &box, [held] {
        if (held && held->isVisible()) {
            held->raise();
            held->activateWindow();
        }
    });
    const QPointer<QWidget> ownerWindow = OwnerWidget(owner);
    int clicked = -1;
    {
        CModalLoops::Scope scope(
            [held] {
                if (held)
                    held->reject();
            },
            nullptr, held);
        clicked = held->exec();
    }
    delete held.data();
    // The keyboard goes back to the window the box stood over when the box left none with it (no window
    // manager hands it on).
    if (!QApplication::activeWindow() && ownerWindow && ownerWindow->isVisible())
        ownerWindow->activateWindow();
    for (const Button& b : buttons)
        if (b.qt == clicked)
            return b.id;
    // Closed from the title bar: Cancel when there is one, else the only button.
    for (const Button& b : buttons)
        if (b.id == IDCANCEL)
            return IDCANCEL;
    return buttons.size() == 1 ? buttons[0].id : IDCANCEL;
}

QString QtFilter(const std::string& filter)
{
    // "Text (*.txt)|*.txt|All (*.*)|*.*||" -> "Text (*.txt);;All (*.*)" with the patterns of each pair.
    QStringList parts = ToQString(filter).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString name = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        if (!name.contains('('))
            name += " (" + patterns + ")";
        out << name.section('(', 0, 0).trimmed() + " (" + patterns + ")";
    }
    return out.join(";;");
}

// Runs a chooser made on the heap as a registered loop and deletes it, unless its owner took it along.
template <class Dialog, class Read>
auto RunChooser(Dialog* made, QWidget* owner, Read read)
{
    QPointer<Dialog> dialog = made;
    SetOwnedModality(dialog, owner);
    int result = QDialog::Rejected;
    {
        // The chooser holds the keyboard while it is up, as a box does.
        CModalLoops::Scope scope(
            [dialog] {
                if (dialog)
                    dialog->reject();
            },
            nullptr, dialog);
        result = dialog->exec();
    }
    auto value = read(dialog ? dialog.data() : nullptr, result == QDialog::Accepted);
    delete dialog.data();
    return value;
}

// The chooser's list of files: its Size, Type and Date Modified columns take the room their titles and
// values need, the name the rest, and the chooser opens wide enough for the four side by side (the
// toolkit's own widths cut the last three).
void FitChooserColumns(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->header())
        return;
    QHeaderView* header = view->header();
    // A blank's worth either side of each cell, so a column sized to its values does not run them into
    // the next column's.
    view->setStyleSheet(QStringLiteral("QTreeView::item { padding: 0px 4px; }"));
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    int others = 0;
    for (int column = 1; column < header->count(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        // Room for a date's widest value even before the folder's rows have come.
        others += header->sectionSizeHint(column);
    }
    const int dateRoom = view->fontMetrics().horizontalAdvance(QStringLiteral("12/31/2026 12:59 PM")) + 12;
    const int nameRoom = view->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 30;
    const int chrome = dialog->sizeHint().width() - view->sizeHint().width();
    dialog->resize(std::max(dialog->width(), std::max(0, chrome) + nameRoom + others + dateRoom),
                   dialog->height());
}

QString RunFileDialog(QFileDialog* made, QWidget* owner)
{
    FitChooserColumns(made);
    return RunChooser(made, owner, [](QFileDialog* dialog, bool accepted) {
        if (!dialog || !accepted || dialog->selectedFiles().isEmpty())
            return QString();
        return dialog->selectedFiles().front();
    });
}

LOGFONT LogFontFromQFont(const QFont& f)
{
    LOGFONT lf{};
    const int px = f.pixelSize() > 0 ? f.pixelSize() : MulDiv(static_cast<int>(f.pointSizeF() * 10 + 0.5), 96, 720);
    lf.lfHeight = -px;
    lf.lfWeight = f.weight();
    lf.lfItalic = f.italic() ? 1 : 0;
    lf.lfUnderline = f.underline() ? 1 : 0;
    lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.SetFaceName(FromQString(f.family()));
    return lf;
}

ModalAnswer RealAsk(const ModalQuestion& q, CWnd* owner)
{
    ModalAnswer a;
    switch (q.kind) {
    case ModalKind::MessageBox: a.result = RealMessageBox(q, owner); break;
    case ModalKind::Color: {
        auto* dialog =
            new QColorDialog(QColor(GetRValue(q.color), GetGValue(q.color), GetBValue(q.color)), OwnerWidget(owner));
        dialog->setWindowTitle(ToQString(q.caption));
        const QColor c = RunChooser(dialog, OwnerWidget(owner), [](QColorDialog* d, bool accepted) {
            return d && accepted ? d->selectedColor() : QColor();
        });
        a.result = c.isValid() ? IDOK : IDCANCEL;
        a.color = c.isValid() ? RGB(c.red(), c.green(), c.blue()) : q.color;
        break;
    }
    case ModalKind::Font: {
        CFont initial;
        initial.CreateFontIndirect(&q.font);
        auto* dialog = new QFontDialog(initial.ToQFont(), OwnerWidget(owner));
        dialog->setWindowTitle(ToQString(q.caption));
        const std::optional<QFont> chosen =
            RunChooser(dialog, OwnerWidget(owner), [](QFontDialog* d, bool accepted) -> std::optional<QFont> {
                if (d && accepted)
                    return d->selectedFont();
                return std::nullopt;
            });
        const bool ok = chosen.has_value();
        const QFont f = ok ? *chosen : initial.ToQFont();
        a.result = ok ? IDOK : IDCANCEL;
        a.font = ok ? LogFontFromQFont(f) : q.font;
        if (ok && !q.font.FaceName().empty() && CFont::ResolveFace(q.font.FaceName()) == FromQString(f.family()))
            a.font.SetFaceName(q.font.FaceName());  // keep the stored face name when it was not changed
        break;
    }
    case ModalKind::FileOpen:
    case ModalKind::FileSave: {
        auto* dialog = new QFileDialog(OwnerWidget(owner), ToQString(q.caption), ToQString(q.path), QtFilter(q.filter));
        if (q.kind == ModalKind::FileOpen) {
            dialog->setFileMode(QFileDialog::ExistingFile);
        } else {
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
        }
        const QString path = RunFileDialog(dialog, OwnerWidget(owner));
        a.result = path.isEmpty() ? IDCANCEL : IDOK;
        a.path = FromQString(path);
        if (q.kind == ModalKind::FileSave && !a.path.empty() && !q.defaultExtension.empty() &&
            a.path.find('.', a.path.find_last_of('/') == std::string::npos ? 0 : a.path.find_last_of('/')) == std::string::npos)
            a.path += "." + q.defaultExtension;
        break;
    }
    case ModalKind::Folder: {
        auto* dialog = new QFileDialog(OwnerWidget(owner), ToQString(q.text.empty() ? q.caption : q.text),
                                       ToQString(q.path));
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        const QString path = RunFileDialog(dialog, OwnerWidget(owner));
        a.result = path.isEmpty() ? IDCANCEL : IDOK;
        a.path = FromQString(path);
        break;
    }
    case ModalKind::PopupMenu:
    case ModalKind::Dialog: a.result = 0; break;
    }
    return a;
}

}  // namespace

ModalAnswer CModalService::Ask(const ModalQuestion& question, CWnd* owner)
{
    CP_ASSERT_UI_THREAD();
    // A box that shows a marked field's refusal has told the trader what the field reads.
    if (question.kind == ModalKind::MessageBox)
        CEdit::NoteBoxShown(question.text);
    if (IModalAnswerer* answerer = g_answerer.load())
        return answerer->Answer(question);
    return RealAsk(question, owner);
}

IModalAnswerer* CModalService::SetAnswerer(IModalAnswerer* answerer) { return g_answerer.exchange(answerer); }

IModalAnswerer* CModalService::Answerer() { return g_answerer.load(); }

int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type)
{
    ModalQuestion q;
    q.kind = ModalKind::MessageBox;
    q.text = text;
    q.caption = caption.empty() ? ApplicationTitle() : caption;
    q.style = type;
    return CModalService::Ask(q, owner).result;
}

int AfxMessageBox(const std::string& text, UINT type)
{
    return MessageBox(CWnd::GetActiveWindow(), text, ApplicationTitle(), type);
}

void SetApplicationTitle(const std::string& title) { TitleStorage() = title; }

const std::string& ApplicationTitle() { return TitleStorage(); }

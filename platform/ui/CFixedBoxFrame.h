#pragma once
// The frame of a modal box of a fixed size (a message box; a modal dialog with no sizing border and no
// minimize or maximize box): a title and a close box, nothing to minimize or maximize it with, as the
// desktop the windows were made for framed such boxes. A box minimized on its own hid the window it
// stood over with it under a manager that minimizes a window with its owner. Private to the platform
// layer.

#include <QObject>

class QWidget;

class CFixedBoxFrame : public QObject {
public:
    // Before the box is first shown; the frame lives as the box's child.
    static void Apply(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CFixedBoxFrame(QWidget* box);
    QWidget* m_box;
};

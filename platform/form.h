// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

class QColor;
class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QPoint;
class QPushButton;
class QRect;
class QString;
class QWidget;

// How a window goes when it closes; ours are only ever hidden.
enum class CloseAction { Hide };

// The desktop's sans-serif font at the size the windows were laid out for.
QFont formFont();

// The relative luminance of a colour, and the contrast ratio of two, as the web's
// accessibility guidelines define them: text needs 4.5:1, a line or a mark 3:1.
double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &a, const QColor &b);

// Where a window's frame goes to lie wholly on the available area: moved as little as it
// takes, and shrunk only where it cannot fit.
QRect fitWithin(const QRect &frame, const QRect &available);

// The width a push button needs to show its caption whole, without the style's minimum.
int captionWidth(const QPushButton &button);

// Sets a window's caption to show exactly this text. Qt reads "[*]" in a title as the place of
// its modified mark and drops it; doubled, it shows as written.
// https://doc.qt.io/qt-6/qwidget.html#windowTitle-prop
void setCaption(QWidget &window, const QString &caption);

// Shift+F10, which opens the context menu from a keyboard without a Menu key, as it does on
// other desktops; Qt itself knows only the Menu key.
bool isContextMenuKey(const QKeyEvent &event);
// Asks the widget for its context menu as the Menu key does, at a point of the widget.
void requestContextMenu(QWidget &widget, const QPoint &at);
enum class OpenedBy { Mouse, Keyboard };
OpenedBy openedBy(const QContextMenuEvent &request);
// Shows a context menu the way Qt's own text areas do: open while the program goes on,
// deleted once closed, named after its area for screen readers, and opened from the keyboard
// on its first item.
void popUpContextMenu(QMenu *menu, const QWidget &area, const QPoint &globalPos, OpenedBy opener);

// Creates a form into its global reference. The reference is set by the form's constructor
// itself, first thing, so that code it runs can reach the window; when construction fails
// the reference is null again.
template <typename Form>
void createForm(Form *&reference)
{
    try {
        new Form();
    } catch (...) {
        reference = nullptr;
        throw;
    }
}

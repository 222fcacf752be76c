// SPDX-License-Identifier: GPL-3.0-or-later
#include "form.h"

#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <cmath>

QFont formFont()
{
    QFont font(QStringLiteral("Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Each channel is made linear, then weighted by how bright it looks; white gives 1.0 and black
// 0.0.
double relativeLuminance(const QColor &colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
           + 0.0722 * linear(colour.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 keeps the ratio finite: white on black gives 1.05 / 0.05 = 21, and equal colours
    // give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRect fitWithin(const QRect &frame, const QRect &available)
{
    // The size is bounded first, so the moves below can always place the whole rectangle inside; a
    // frame 100 wide at x 950 within 0 to 999 is moved to x 900.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    if (fitted.right() > available.right())
        fitted.moveRight(available.right());
    if (fitted.bottom() > available.bottom())
        fitted.moveBottom(available.bottom());
    if (fitted.left() < available.left())
        fitted.moveLeft(available.left());
    if (fitted.top() < available.top())
        fitted.moveTop(available.top());
    return fitted;
}

void setCaption(QWidget &window, const QString &caption)
{
    QString escaped = caption;
    // Qt reads "[*]" in a window title as the place for the modified mark, and doubling it shows
    // the characters themselves.
    escaped.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    window.setWindowTitle(escaped);
}

bool isContextMenuKey(const QKeyEvent &event)
{
    // The keypad flag is ignored, but any other modifier besides Shift means this is not the menu
    // key.
    return event.key() == Qt::Key_F10 && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

void requestContextMenu(QWidget &widget, const QPoint &at)
{
    // The event is sent at once, with a keyboard reason, so the widget opens its menu as it would
    // for the menu key.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &request);
}

OpenedBy openedBy(const QContextMenuEvent &request)
{
    return request.reason() == QContextMenuEvent::Mouse ? OpenedBy::Mouse : OpenedBy::Keyboard;
}

void popUpContextMenu(QMenu *menu, const QWidget &area, const QPoint &globalPos, OpenedBy opener)
{
    // The menu is deleted when it closes, so a caller that creates one for each request does not
    // keep them all.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString name = area.accessibleName();
    menu->setAccessibleName(name.isEmpty() ? QApplication::translate("Form", "Context menu")
                                           : QApplication::translate("Form", "%1 menu").arg(name));
    menu->popup(globalPos);
    // The first item takes the keyboard, so that a screen reader says where the keys now are.
    if (opener == OpenedBy::Keyboard) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && action->isEnabled() && action->isVisible()) {
                menu->setActiveAction(action);
                break;
            }
        }
    }
}

int captionWidth(const QPushButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    // Without a text, so that the style leaves out its minimum width for captioned buttons.
    QSize contents = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    if (!button.icon().isNull())
        contents.rwidth() += button.iconSize().width() + 4;
    return button.style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, &button).width();
}

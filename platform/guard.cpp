// SPDX-License-Identifier: GPL-3.0-or-later
#include "guard.h"

#include "dialogs.h"

#include <QCoreApplication>
#include <QWidget>

namespace {
QString title;

// The fixed messages of the errors a user meets, for the translations to hold.
[[maybe_unused]] const char *const FixedMessages[] = {
    QT_TRANSLATE_NOOP("Errors", "Text exceeds memo capacity"),
};
}

void setApplicationTitle(const QString &newTitle)
{
    title = newTitle;
}

QString applicationTitle()
{
    return title;
}

void showException(const std::exception &error)
{
    // A button or list held by the mouse must let go, or it stays pressed under the box.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // Messages without a varying part are in the translations; the others stay English.
    Dialogs::current().showError(applicationTitle(),
                                 QCoreApplication::translate("Errors", error.what()) + QLatin1Char('.'));
}

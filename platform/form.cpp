#include "form.h"

#include <QWidget>

QFont formFont()
{
    QFont font(QStringLiteral("Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void setCaption(QWidget &window, const QString &caption)
{
    QString escaped = caption;
    escaped.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    window.setWindowTitle(escaped);
}

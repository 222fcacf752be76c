// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The About box: the icon, the name and version, a credit line and where the documents lie.
// Shown modally, only hidden between showings, so it reopens wherever the user left it.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    TAboutForm();

    QFrame *Bevel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *BitBtn1 = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The title is black, as designed, unless black would not read on the window.
    void colourTitle();
};

extern TAboutForm *AboutForm;

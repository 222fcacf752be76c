// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringView>

#include <optional>

class Memo;

// The one way into a Memo for text from the keyboard, an input method, the clipboard, a drop or
// Replace: cleaned for the encoding and the text area, checked against the room that replacing
// the selection leaves.
class TextIntake
{
    // Its words are the text area's, translated as they always were.
    Q_DECLARE_TR_FUNCTIONS(Memo)

public:
    explicit TextIntake(Memo &memo);

    // What became of text whose characters the encoding may lack.
    enum class Choice { Fits, Utf8, QuestionMarks, Cancel };
    // Where the encoding lacks some of text's characters, asks the user unless the document
    // already puts "?" in their place: the text becomes UTF-8, the characters become "?", or
    // nothing comes in.
    Choice ask(const QString &text);
    // Makes the text UTF-8 from now on; false, with the error box shown, past the capacity.
    bool becomeUtf8();
    // Text made fit to go in, asking first about characters the encoding lacks; nothing when
    // the user calls it off or it does not fit.
    std::optional<QString> admit(QStringView text);
    // The same without the question.
    std::optional<QString> cleaned(QStringView text);
    // Whether replacing the selection by text keeps the text within capacity.
    bool fits(const QString &text);

private:
    Memo &m_memo;
};

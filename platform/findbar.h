#pragma once

#include <QString>
#include <QWidget>

class Memo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

enum class FindMode
{
    Find,
    Replace,
};

// The find and replace bar under a text area. It searches the characters the text area
// shows, so a document reads the same in either encoding, and it edits only through the
// text area's own replacing, which keeps the capacity and makes Replace all one undo step.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    FindBar(Memo *memo, QWidget *parent = nullptr);

    // Shows the bar with the text area's selection as the term when it is one line, and
    // gives the find field the keyboard.
    void open(FindMode mode);
    void close();

    void findNext();
    void findPrevious();
    // Replaces the selected match, if a match is selected, and goes to the next one.
    void replace();
    void replaceAll();

    QLineEdit *findField;
    QLineEdit *replaceField;
    QCheckBox *matchCase;
    QLabel *countLabel;
    QLabel *noteLabel;
    QPushButton *replaceButton;
    QPushButton *replaceAllButton;
    QToolButton *closeButton;

Q_SIGNALS:
    // A match was selected in the text area, on this line.
    void matchSelected(int line);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Direction
    {
        Forward,
        Backward,
    };

    void termEdited();
    // Searches from position; false when the term occurs nowhere.
    bool search(int position, Direction direction);
    void select(qsizetype at);
    void showCount(qsizetype at);
    void setNote(const QString &note);
    void showNoMatch(bool none);
    // The text to search and the term to find in it, both folded when case does not matter.
    const QString &haystack();
    QString needle() const;
    Qt::CaseSensitivity caseSensitivity() const;
    bool selectionIsMatch() const;

    Memo *m_memo;
    QWidget *m_replaceRow;
    // The text area's characters, one per position, kept until the text changes, so that
    // every keystroke in the find field does not copy the whole text again.
    QString m_haystack;
    Qt::CaseSensitivity m_haystackCase = Qt::CaseSensitive;
    bool m_haystackStale = true;
};

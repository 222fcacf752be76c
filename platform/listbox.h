// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "encoding.h"

#include <QListView>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class EntryModel;
class Lines;
class QuestionIndex;

// A single-selection, unsorted list of 8-bit text entries, shown in one encoding. Long
// entries show elided; what the list holds is always the whole line.
class QContextMenuEvent;

class ListBox : public QListView
{
    Q_OBJECT

public:
    explicit ListBox(QWidget *parent = nullptr);
    ~ListBox() override;

    int count() const;
    std::vector<std::string> items() const;
    void clear();
    void append(std::string_view entry);

    Encoding encoding() const;
    // Shows every entry anew in the encoding.
    void setEncoding(Encoding encoding);

    // The selected row, -1 when none. Qt's current row is not a selection: a focus-in sets
    // it without selecting anything.
    int selectedIndex() const;
    void setSelectedIndex(int row);

    // Brings the entries in step with the question index over lines, rewriting only the
    // rows of the index's last change when the list has followed every change before it,
    // and reading again only the blocks it touched to show section headings bold and the
    // rows after the first one indented. Leaves no entry selected.
    void showIndex(const QuestionIndex &index, const Lines &lines);

    // Flags rows with a warning icon and a tooltip that starts with their note; the entries'
    // text stays as it is.
    void setFlags(std::map<int, QString> notes);

    // Lets the rows from firstRow on be dragged to another place among those rows, or moved
    // by keys: one place by Ctrl+Up and Ctrl+Down, a page by Ctrl+Page Up and Ctrl+Page Down,
    // to the first or last place by Ctrl+Shift+Up and Ctrl+Shift+Down. The list moves nothing
    // itself: it reports the request by moveRequested().
    void enableMoves(int firstRow);

Q_SIGNALS:
    // The user selected a row, or clicked the selected one again.
    void selected(int row);
    // A double click on an entry, or Return or Enter.
    void chosen();
    // Row from should take the place of row to, the rows between shifting one place.
    void moveRequested(int from, int to);

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void selectionChanged(const QItemSelection &added, const QItemSelection &removed) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The actions added to the list, if any, at the pointer or the current entry.
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    // Reports dropping row from in front of row before (the row count: at the end).
    void dropped(int from, int before);
    bool movable(int row) const;
    // Where the keys would move the selected row, if they are a move.
    std::optional<int> moveTarget(int key, Qt::KeyboardModifiers modifiers) const;

    EntryModel *m_model;
    // Rows from this one on may move; none while it is -1.
    int m_firstMovableRow = -1;
    // Set while the rows change: Qt then selects the row after a removed current one, which
    // is no choice of the user's.
    bool m_changingRows = false;
    // The index revision the rows show; -1 when they follow no index.
    int m_shownRevision = -1;
};
